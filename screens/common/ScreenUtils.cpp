/*
 * Gives the screens thin wrappers over the click listener, sound, guide, saved-data and analytics
 * services, so that they need not call those directly. The functions keep no state of their own.
 * The object helpers accept null or empty handles and then do nothing, or report the object as not
 * shown.
 */
#include "screens/common/ScreenUtils.h"

#include "data/managers/InstanceDataManager.h"
#include "data/store/SceneDataHandler.h"
#include "data/tables/CSVModelManager.h"
#include "engine/ui/collider.h"
#include "guides/GuideEventListener.h"
#include "guides/GuideManager.h"
#include "online/events/EventLogger.h"
#include "shell/ConvertUtil.h"
#include "shell/SoundManager.h"
#include "shell/UIWindowBase.h"

namespace ScreenUtils {

void BindClick(engine::GameObject* object, std::function<void()> onClick) {
  if (object == nullptr) return;
  engine::EventListener::Get(*object).onClick =
      [onClick = std::move(onClick)](engine::GameObject& clicked) {
        // The window is looked up when the click arrives, not at binding, so the closing state is
        // current. An object with no WindowBase above it has its clicks passed on.
        const WindowBase* window = clicked.GetComponentInParent<WindowBase>();
        if (window != nullptr && window->IsClosing()) return;
        if (onClick) onClick();
      };
}

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

bool IsShown(const engine::Handle<engine::GameObject>& object) {
  const engine::GameObject* o = object.Get();
  return o != nullptr && o->ActiveSelf();
}

std::string CountText(int64_t count) {
  // The unit names come from the tables; before a container has them, the empty list is passed
  // instead.
  if (CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager()) {
    return ConvertUtil::Long2String(count, *tables);
  }
  return ConvertUtil::Long2String(count, std::vector<std::string>{});
}

std::string Prefixed(std::string_view prefix, std::string_view text) {
  std::string joined(prefix);
  joined.append(text);
  return joined;
}

void PlayButton() {
  SoundManager::Instance().PlayAudioClip(AudioName::Button);
}

void SendTrigger(GuideTrigger trigger) {
  GuideEventListener::SnedTrigger(trigger);
}

bool IsGuiding() {
  return GuideManager::Instance().IsGuiding();
}

bool GuideBlockFinished(GuideBlock block) {
  return GuideDataHandler::Instance().IsBlockFinished(block);
}

void LogEvent(EventNameConst name, const std::string& key, const std::string& value) {
  EventLogger::LogEvent(name, key, value);
}

}  // namespace ScreenUtils
