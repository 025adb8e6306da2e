#pragma once
// online/events/QeEventModels.h — the records of the event upload and their JSON.
//
// A batch is the 20 header fields of QeEventBaseData followed by `events`, the records of one
// kind. Every record starts with the four QeEventModel fields. Field names and order are the
// upload format, so each record lists its fields once, in VisitFields, and the JSON writer and
// reader walk that list (base fields first, then declaration order).
// The reader is lenient: a missing member or one of another type keeps the field's default, so a
// saved batch from an older run always loads.
// Not here: filling records (the handlers and the behaviour tracker), sending (QeEventUpload.h).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace QeEventSystem {

// "yyyy-MM-ddTHH:mm:ss.fffZ" of milliseconds since the epoch (UTC).
std::string FormatQeDate(int64_t utcMillis);
// The package's date text of UTC now.
std::string QeDateNow();

struct QeEventBaseData {
  std::string ad_sdk_version;
  std::string country;
  std::string bundle_id;
  std::string app_name;
  std::string platform;
  std::string app_version;
  std::string os_version;
  bool wifi = false;
  std::string country_code;
  std::string user_id;
  std::string customer_user_id;
  std::string user_group;
  std::string device_type;
  std::string idfv;
  std::string idfa;
  std::string android_id;
  std::string gaid;
  std::string session;
  std::string init_time;
  std::string time;

  virtual ~QeEventBaseData() = default;

  // Copies the common data into this batch header (all but `time`; `country` from
  // `country_code`; `platform` lower-cased). Does nothing without data.
  virtual void PopulateData(const QeEventBaseData* data);
  bool IsAdvertiseIDConfiged() const { return !gaid.empty(); }
  void SetAdvertiseId(std::string id) { gaid = std::move(id); }

  template <typename V>
  void VisitFields(V&& v) {
    v("ad_sdk_version", ad_sdk_version);
    v("country", country);
    v("bundle_id", bundle_id);
    v("app_name", app_name);
    v("platform", platform);
    v("app_version", app_version);
    v("os_version", os_version);
    v("wifi", wifi);
    v("country_code", country_code);
    v("user_id", user_id);
    v("customer_user_id", customer_user_id);
    v("user_group", user_group);
    v("device_type", device_type);
    v("idfv", idfv);
    v("idfa", idfa);
    v("android_id", android_id);
    v("gaid", gaid);
    v("session", session);
    v("init_time", init_time);
    v("time", time);
  }
};

struct QeEventModel {
  std::string event_name;
  std::string time;
  int32_t custom_local_event_id = 0;
  int64_t milisecs_in_session = 0;

  template <typename V>
  void VisitFields(V&& v) {
    v("event_name", event_name);
    v("time", time);
    v("custom_local_event_id", custom_local_event_id);
    v("milisecs_in_session", milisecs_in_session);
  }
};

// A behaviour event: the game-state snapshot plus the fields of that event.
struct QeBehaviorEventModel : QeEventModel {
  static constexpr const char* kTypeName = "QeEventSystem.QeBehaviorEventModel";

  std::string user_type;
  int32_t user_eventdata_group = 0;
  int32_t current_tower_level = 0;
  // Whole seconds since the first start (an integer: a 32-bit float loses seconds within days).
  int64_t retention_time = 0;
  std::string map;
  std::string ad_platform;
  std::string placement_id;
  std::string from;
  int32_t build_level = 0;
  std::string tower_name;
  std::string reward_type;
  int32_t use_time = 0;
  int32_t reward_tower_level_avg = 0;
  int32_t reward_tower_amount = 0;
  int32_t duoblecoins_remain_time = 0;
  int32_t attackspeed_remain_time = 0;
  int32_t offline_earings_amount = 0;
  int32_t reward_money_amount = 0;
  int32_t offline_time = 0;
  int32_t gems_count_change = 0;
  std::string change_reason;
  int32_t current_gems_number = 0;
  int32_t current_coins_number = 0;
  std::string method;
  std::string box_type;
  std::string box_info;
  std::string free_box_status;
  int32_t card_level = 0;
  int32_t card_id = 0;
  std::string use_method;
  std::string use_card_status_before;
  std::string use_card_status_after;
  std::string attack_space_state;
  std::string merge_space_state;
  std::string cards_status;
  std::string freebouns_status;
  int32_t complete_times = 0;
  int32_t complete_use_time = 0;
  int32_t fail_times = 0;
  int32_t current_attactspace_number = 0;
  int32_t current_mergespace_number = 0;
  std::string guide_info;
  int32_t play_time = 0;

  template <typename V>
  void VisitFields(V&& v) {
    QeEventModel::VisitFields(v);
    v("user_type", user_type);
    v("user_eventdata_group", user_eventdata_group);
    v("current_tower_level", current_tower_level);
    v("retention_time", retention_time);
    v("map", map);
    v("ad_platform", ad_platform);
    v("placement_id", placement_id);
    v("from", from);
    v("build_level", build_level);
    v("tower_name", tower_name);
    v("reward_type", reward_type);
    v("use_time", use_time);
    v("reward_tower_level_avg", reward_tower_level_avg);
    v("reward_tower_amount", reward_tower_amount);
    v("duoblecoins_remain_time", duoblecoins_remain_time);
    v("attackspeed_remain_time", attackspeed_remain_time);
    v("offline_earings_amount", offline_earings_amount);
    v("reward_money_amount", reward_money_amount);
    v("offline_time", offline_time);
    v("gems_count_change", gems_count_change);
    v("change_reason", change_reason);
    v("current_gems_number", current_gems_number);
    v("current_coins_number", current_coins_number);
    v("method", method);
    v("box_type", box_type);
    v("box_info", box_info);
    v("free_box_status", free_box_status);
    v("card_level", card_level);
    v("card_id", card_id);
    v("use_method", use_method);
    v("use_card_status_before", use_card_status_before);
    v("use_card_status_after", use_card_status_after);
    v("attack_space_state", attack_space_state);
    v("merge_space_state", merge_space_state);
    v("cards_status", cards_status);
    v("freebouns_status", freebouns_status);
    v("complete_times", complete_times);
    v("complete_use_time", complete_use_time);
    v("fail_times", fail_times);
    v("current_attactspace_number", current_attactspace_number);
    v("current_mergespace_number", current_mergespace_number);
    v("guide_info", guide_info);
    v("play_time", play_time);
  }
};

struct QeMonetizationEventModel : QeEventModel {
  static constexpr const char* kTypeName = "QeEventSystem.QeMonetizationEventModel";

  std::string ad_platform;
  std::string placement_key;
  std::string placement_id;
  std::string place;
  bool received_reward = false;

  template <typename V>
  void VisitFields(V&& v) {
    QeEventModel::VisitFields(v);
    v("ad_platform", ad_platform);
    v("placement_key", placement_key);
    v("placement_id", placement_id);
    v("place", place);
    v("received_reward", received_reward);
  }
};

struct QeAdSDKInternalEventModel : QeEventModel {
  static constexpr const char* kTypeName = "QeEventSystem.QeAdSDKInternalEventModel";

  std::string ad_format;
  std::string ad_platform;
  std::string placement_key;
  std::string placement_id;
  int32_t placement_order = 0;
  std::string error_code;
  std::string error_message;
  std::string place;
  std::string top_ready_placement_id;
  int64_t ms_interval_since_sdk_launch = 0;
  std::string try_play_result;
  int32_t fillth_in_platform_since_launch = 0;
  int32_t fillth_since_launch = 0;
  std::string ad_config;
  std::string request_ids;
  int64_t retention_time = 0;
  bool received_reward = false;

  template <typename V>
  void VisitFields(V&& v) {
    QeEventModel::VisitFields(v);
    v("ad_format", ad_format);
    v("ad_platform", ad_platform);
    v("placement_key", placement_key);
    v("placement_id", placement_id);
    v("placement_order", placement_order);
    v("error_code", error_code);
    v("error_message", error_message);
    v("place", place);
    v("top_ready_placement_id", top_ready_placement_id);
    v("ms_interval_since_sdk_launch", ms_interval_since_sdk_launch);
    v("try_play_result", try_play_result);
    v("fillth_in_platform_since_launch", fillth_in_platform_since_launch);
    v("fillth_since_launch", fillth_since_launch);
    v("ad_config", ad_config);
    v("request_ids", request_ids);
    v("retention_time", retention_time);
    v("received_reward", received_reward);
  }
};

template <typename T>
struct QeEventBatchedEventsModel : QeEventBaseData {
  std::vector<T> events;
};

// --- JSON ---------------------------------------------------------------------------------------

namespace detail {

struct JsonWriter {
  nlohmann::ordered_json& out;
  template <typename F>
  void operator()(const char* name, const F& field) {
    out[name] = field;
  }
};

struct JsonReader {
  const nlohmann::ordered_json& in;
  void operator()(const char* name, std::string& field) const;
  void operator()(const char* name, bool& field) const;
  void operator()(const char* name, int32_t& field) const;
  void operator()(const char* name, int64_t& field) const;
};

}  // namespace detail

template <typename R>
nlohmann::ordered_json ToJson(R record) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  record.VisitFields(detail::JsonWriter{out});
  return out;
}

template <typename R>
R FromJson(const nlohmann::ordered_json& in) {
  R record;
  if (in.is_object()) record.VisitFields(detail::JsonReader{in});
  return record;
}

template <typename T>
nlohmann::ordered_json BatchToJson(const QeEventBatchedEventsModel<T>& batch) {
  nlohmann::ordered_json out = ToJson<QeEventBaseData>(batch);
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (const T& record : batch.events) events.push_back(ToJson(record));
  out["events"] = std::move(events);
  return out;
}

template <typename T>
QeEventBatchedEventsModel<T> BatchFromJson(const nlohmann::ordered_json& in) {
  QeEventBatchedEventsModel<T> batch;
  static_cast<QeEventBaseData&>(batch) = FromJson<QeEventBaseData>(in);
  if (in.is_object()) {
    const auto events = in.find("events");
    if (events != in.end() && events->is_array()) {
      for (const auto& element : *events) batch.events.push_back(FromJson<T>(element));
    }
  }
  return batch;
}

// The behaviour upload's trimming: every event keeps, in order, only its members that are true,
// non-empty text or a non-zero number; the header is left as it is.
nlohmann::ordered_json TrimAllEmptyFields(nlohmann::ordered_json batch);

}  // namespace QeEventSystem
