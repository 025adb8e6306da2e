// The analytics and attribution reporters (recording stand-ins): each call becomes one entry of
// the TrackedEvents probe.
#include <array>
#include <string>

#include "engine/enum_names.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/EventLogger.h"
#include "online/events/TrackedEvents.h"

namespace {

// The name and pairs are taken by value and moved into the entry, so temporaries built by the
// callers are not copied again.
void Record(const char* source, std::string name,
            std::vector<std::pair<std::string, std::string>> pairs) {
  TrackedEvents::Instance().Add({source, std::move(name), std::move(pairs)});
}

}  // namespace

// A member passed to LogEvent needs a row here for its text to become the name of the entry.
constexpr engine::EnumName<EventNameConst> kEventNames[] = {
    {EventNameConst::lose_funnel, "lose_funnel"},
    {EventNameConst::try_show_freebouns, "try_show_freebouns"},
    {EventNameConst::first_fail, "first_fail"},
    {EventNameConst::use_gems_for, "use_gems_for"},
    {EventNameConst::open_box, "open_box"},
    {EventNameConst::wave_level, "wave_level"},
    {EventNameConst::unlock_new_tower, "unlock_new_tower"},
    {EventNameConst::unlock_card_level, "unlock_card_level"},
    {EventNameConst::select_tower, "select_tower"},
};

std::string ToString(EventNameConst name) {
  return engine::NameOf(kEventNames, name);
}

// --- EventLogger ---------------------------------------------------------------------------

void EventLogger::LogEvent(EventNameConst name, std::string_view key, std::string_view value) {
  // The views are copied into strings because the entry outlives the call, and with it perhaps the
  // caller's text.
  Record("EventLogger", ToString(name), {{std::string(key), std::string(value)}});
}

void EventLogger::LogEvent(std::string_view name, std::string_view key, std::string_view value) {
  Record("EventLogger", std::string(name), {{std::string(key), std::string(value)}});
}

void EventLogger::StartLevel(int level) {
  // StartLevel(3) records the finish of level 2 and then the start of level 3; level 1 records a
  // start only.
  if (level > 1) Record("EventLogger", "finish_level", {{"level", std::to_string(level - 1)}});
  Record("EventLogger", "start_level", {{"level", std::to_string(level)}});
}

// --- AppsFlyerLogger ------------------------------------------------------------------------

void AppsFlyerLogger::TrackCompleteWave(int wave) {
  // The wave must equal a milestone, not just reach it: 30 records "complete_wave_30" and 31
  // nothing. A milestone that was skipped is not made up for by a later wave.
  static constexpr std::array<int, 9> milestones{1, 5, 10, 20, 30, 50, 70, 100, 120};
  for (int m : milestones) {
    if (m == wave) {
      Record("AppsFlyerLogger", "complete_wave_" + std::to_string(wave),
             {{"complete_wave", std::to_string(wave)}});
      return;
    }
  }
}
