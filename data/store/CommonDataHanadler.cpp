/*
 * Gives typed access to the common saved values by forwarding every read and write to the
 * LocalDataManager this object owns. The row list of CommonDatakey.h is expanded twice here, once
 * into the table that maps keys to their names and once into the property bodies. Those bodies go
 * through the Get and Save overloads, so the C++ type of a value picks the storage template.
 */
#include "data/store/CommonDataHanadler.h"

#include "data/store/LocalDataManager.h"
#include "engine/enum_names.h"

namespace {

// Built from the same rows as the enum, so a new row gets its name without an edit here; `#key`
// turns the member into its text.
constexpr engine::EnumName<CommonDatakey> kKeyNames[] = {
#define MERGETD_COMMON_KEY_NAME(no, key, prop, kind, def) {CommonDatakey::key, #key},
    MERGETD_COMMON_DATA_KEYS(MERGETD_COMMON_KEY_NAME)
#undef MERGETD_COMMON_KEY_NAME
};

}  // namespace

std::string ToString(CommonDatakey key) {
  return engine::NameOf(kKeyNames, key);
}

CommonDataHanadler::CommonDataHanadler()
    : localDataManager_(std::make_unique<LocalDataManager>()) {}
// Defaulted here rather than in the header, because unique_ptr needs the complete LocalDataManager
// to delete it and the header only forward-declares that class.
CommonDataHanadler::~CommonDataHanadler() = default;

bool CommonDataHanadler::Get(CommonDatakey key, bool defaultValue) const {
  return localDataManager_->GetDataCommon<bool>(key, defaultValue);
}
int32_t CommonDataHanadler::Get(CommonDatakey key, int32_t defaultValue) const {
  return localDataManager_->GetDataCommon<int32_t>(key, defaultValue);
}
int64_t CommonDataHanadler::Get(CommonDatakey key, int64_t defaultValue) const {
  return localDataManager_->GetDataCommon<int64_t>(key, defaultValue);
}
std::string CommonDataHanadler::Get(CommonDatakey key, std::string_view defaultValue) const {
  return localDataManager_->GetDataCommon<std::string>(key, std::string(defaultValue));
}
void CommonDataHanadler::SaveLater(CommonDatakey key, std::function<std::string()> text) {
  localDataManager_->SaveDataCommonLater(key, std::move(text));
}
void CommonDataHanadler::Save(CommonDatakey key, bool value) {
  localDataManager_->SaveDataCommon<bool>(key, value);
}
void CommonDataHanadler::Save(CommonDatakey key, int32_t value) {
  localDataManager_->SaveDataCommon<int32_t>(key, value);
}
void CommonDataHanadler::Save(CommonDatakey key, int64_t value) {
  localDataManager_->SaveDataCommon<int64_t>(key, value);
}
void CommonDataHanadler::Save(CommonDatakey key, std::string_view value) {
  localDataManager_->SaveDataCommon<std::string>(key, std::string(value));
}

// Each property reads with its row's default and writes straight through.
#define MERGETD_COMMON_PROPERTY_DEF(no, key, prop, kind, def)                       \
  common_data_detail::kind CommonDataHanadler::prop() const {                       \
    return Get(CommonDatakey::key, static_cast<common_data_detail::kind>(def));     \
  }                                                                                 \
  void CommonDataHanadler::Set##prop(common_data_detail::kind##_PARAM value) {      \
    Save(CommonDatakey::key, static_cast<common_data_detail::kind##_PARAM>(value)); \
  }
// The casts choose the overload: row 6 has the default 0, a plain int, and only as int64_t does it
// reach the 64-bit Get.
MERGETD_COMMON_DATA_KEYS(MERGETD_COMMON_PROPERTY_DEF)
#undef MERGETD_COMMON_PROPERTY_DEF
