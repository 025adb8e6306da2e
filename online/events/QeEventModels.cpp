/*
 * Supports the record templates with the code that needs no type parameter. It writes dates as UTC
 * text, fills a batch header from the shared common data, and supplies the JsonReader overloads
 * that FromJson passes to VisitFields, which picks one by field type. TrimAllEmptyFields works on
 * the JSON of a batch rather than on records, so it needs no knowledge of their fields.
 */
#include "online/events/QeEventModels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "shell/TimeUtils.h"

namespace QeEventSystem {

std::string FormatQeDate(int64_t utcMillis) {
  int64_t seconds = utcMillis / 1000;
  int64_t millis = utcMillis % 1000;
  // Division truncates toward zero, so a time before the epoch leaves a negative remainder;
  // borrowing one second brings millis back to 0..999. For -1, seconds 0 and millis -1 become -1
  // and 999, printed as 1969-12-31T23:59:59.999Z.
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[64];  // room for any int the format can be given
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(millis));
  return text;
}

std::string QeDateNow() {
  return FormatQeDate(TimeUtils::GetCurrentUTCMilliSeconds());
}

void QeEventBaseData::PopulateData(const QeEventBaseData* data) {
  if (data == nullptr) return;
  session = data->session;
  init_time = data->init_time;
  user_group = data->user_group;
  platform = data->platform;
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::transform(platform.begin(), platform.end(), platform.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  bundle_id = data->bundle_id;
  app_name = data->app_name;
  app_version = data->app_version;
  os_version = data->os_version;
  country_code = data->country_code;
  user_id = data->user_id;
  wifi = data->wifi;
  customer_user_id = data->customer_user_id;
  idfv = data->idfv;
  idfa = data->idfa;
  android_id = data->android_id;
  gaid = data->gaid;
  device_type = data->device_type;
  ad_sdk_version = data->ad_sdk_version;
  country = data->country_code;
}

namespace detail {

void JsonReader::operator()(const char* name, std::string& field) const {
  const auto it = in.find(name);
  if (it != in.end() && it->is_string()) field = it->get<std::string>();
}

void JsonReader::operator()(const char* name, bool& field) const {
  const auto it = in.find(name);
  if (it != in.end() && it->is_boolean()) field = it->get<bool>();
}

void JsonReader::operator()(const char* name, int32_t& field) const {
  const auto it = in.find(name);
  if (it == in.end() || !it->is_number_integer()) return;
  const int64_t v = it->get<int64_t>();
  // A number outside 32 bits is skipped, not cut: 2147483648 leaves the field at its default.
  if (v >= INT32_MIN && v <= INT32_MAX) field = static_cast<int32_t>(v);
}

void JsonReader::operator()(const char* name, int64_t& field) const {
  const auto it = in.find(name);
  if (it != in.end() && it->is_number_integer()) field = it->get<int64_t>();
}

}  // namespace detail

namespace {

// The JSON type decides, so the text "0" is kept while the number 0 is dropped.
bool Kept(const nlohmann::ordered_json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  if (value.is_number_integer()) return value.get<int64_t>() != 0;
  if (value.is_number_unsigned()) return value.get<uint64_t>() != 0;
  if (value.is_number_float()) return value.get<double>() != 0.0;
  return false;  // null, objects and arrays
}

}  // namespace

nlohmann::ordered_json TrimAllEmptyFields(nlohmann::ordered_json batch) {
  if (!batch.is_object()) return batch;
  auto events = batch.find("events");
  if (events == batch.end() || !events->is_array()) return batch;
  for (auto& element : *events) {
    if (!element.is_object()) continue;
    // Rebuilding avoids erasing members during the walk, and ordered_json keeps insertion order.
    // {"event_name":"x","card_id":0} becomes {"event_name":"x"}; an event with nothing to keep
    // becomes {}.
    nlohmann::ordered_json kept = nlohmann::ordered_json::object();
    for (auto it = element.begin(); it != element.end(); ++it) {
      if (Kept(it.value())) kept[it.key()] = it.value();
    }
    element = std::move(kept);
  }
  return batch;
}

}  // namespace QeEventSystem
