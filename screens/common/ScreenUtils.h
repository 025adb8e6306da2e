#pragma once
// screens/common/ScreenUtils.h — small helpers every screen item uses: clicks, show/hide,
// count texts, the click sound, the guide's questions, and the events the screens report.
//
// Clicks: BindClick puts one click handler on an object's EventListener (replacing the one
// before, so binding twice never doubles a click); a click on an object of a window that is
// closing (in its fade-out) is dropped, so a second tap never acts twice. Count texts go through ConvertUtil::Long2String
// with the units of the current container's tables (none: the plain number).
// Events: analytics events go to EventLogger; behaviour events are the operations of
// QeBehaviorEventTracker, called directly.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "guides/GuideTrigger.h"
#include "online/events/EventNameConst.h"

namespace ScreenUtils {

void BindClick(engine::GameObject* object, std::function<void()> onClick);
// Switches the object on or off; an absent object is left alone.
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown);
bool IsShown(const engine::Handle<engine::GameObject>& object);
std::string CountText(int64_t count);
// `prefix` and then `text` ("x" and a count). Built by appending: GCC 12 takes `"x" + a string`
// for an overlapping copy and warns (-Wrestrict, a false positive) in an optimised build.
std::string Prefixed(std::string_view prefix, std::string_view text);
void PlayButton();

// The guide.
void SendTrigger(GuideTrigger trigger);
bool IsGuiding();
bool GuideBlockFinished(GuideBlock block);

// An analytics event of the screens.
void LogEvent(EventNameConst name, const std::string& key, const std::string& value);

}  // namespace ScreenUtils
