#pragma once
// screens/main/TopContent.h — the top bar: the settings button, and the GM console button that
// exists only in a development build.

#include "engine/handle.h"
#include "shell/ItemBase.h"

class TopContent : public ItemBase {
 public:
  engine::Handle<engine::GameObject> _SettingBtn;
  engine::Handle<engine::GameObject> _GMBtn;

  void OnItemStart() override;
  void OnClick_SettingBtn();
  // Shows the GM button in a development build; a normal build keeps it hidden and unbound.
  void ShowGMBbtn();
  void ShowGMView();
};
