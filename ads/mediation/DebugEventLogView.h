#pragma once
// ads/mediation/DebugEventLogView.h — the on-screen ad debug log of a development build.
//
// DebugEventLogController::ShowDebugView switches the debug log on and builds the view from the
// layout "UIPrefab/DebugEventLogView" (one at a time; DismissDebugView destroys it). The view
// shows a format's log lines filtered by stage and network (two drop-down lists filled when it
// opens), the whole log, or the format's configuration; its type button steps through the
// formats. It follows the log as lines arrive. Reached from the debug window (`--dev` only).

#include <string>

#include "ads/mediation/VexoMonetizationAdsTypes.h"
#include "engine/component.h"
#include "engine/handle.h"

class DebugEventLogView : public engine::Component {
 public:
  engine::Handle<engine::GameObject> _statusDropdown;
  engine::Handle<engine::GameObject> _platformDropdown;
  engine::Handle<engine::GameObject> _contentText;
  engine::Handle<engine::GameObject> _closeButton;
  engine::Handle<engine::GameObject> _logButton;
  engine::Handle<engine::GameObject> _configButton;
  engine::Handle<engine::GameObject> _toggleTypeButton;
  engine::Handle<engine::GameObject> _clearLogButton;
  engine::Handle<engine::GameObject> adTypeText;

  VexoMonetizationAdsFormat adType = VexoMonetizationAdsFormat::video;
  std::string selectedStatus = "all";
  std::string selectedPlatform = "all";

  void Start() override;
  void OnDestroy() override;

  // What the content label shows now (without colour tags), for tests.
  std::string ShownText() const;
  void ShowFilteredLogs();

 private:
  void Show(const std::string& text);
  int listener_ = 0;
};

class DebugEventLogController {
 public:
  static void ShowDebugView();
  static void DismissDebugView();
  static bool ProvidePrettyPrintMonetizationAdsConfigJson(VexoMonetizationAdsFormat format,
                                                          std::string json);
  // The shown view, or null.
  static DebugEventLogView* View();

 private:
  static engine::Handle<engine::GameObject>& debugView();
};
