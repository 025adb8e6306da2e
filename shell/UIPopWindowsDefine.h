#pragma once
// shell/UIPopWindowsDefine.h — the pop-up queue: windows that announce events which can pile up
// at the same moment (level results, boss offers, new cards, level-ups) open one at a time.
//
// GameUIUtils::ShowWindow puts the seven listed windows here instead of opening them. Once per
// frame, after all per-frame work, CheckWindowShow opens the head unless its window is already
// open or a tutorial block runs. The head stays while its window is open and leaves when
// GameUIUtils::CloseWindow closes its id. A head whose window cannot be made (missing layout,
// wrong id) is dropped after the manager's one error line, so it never blocks the queue.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "shell/Singleton.h"
#include "shell/UIResourceDefine.h"
#include "shell/UIWindowDefine.h"

struct WindowIDAndDataModel {
  WindowID windowID = WindowID::Invaild;
  std::shared_ptr<BaseWindowContextData> contextData;  // may be none
};

class UIPopWindowsDefine : public Utils::Singleton<UIPopWindowsDefine> {
 public:
  // Window id -> priority; a smaller number opens earlier.
  static const std::map<WindowID, int>& PopUpWindowDic();
  static std::optional<int> Priority(WindowID id);

  // Inserts before the first entry behind the head with a strictly larger priority, else at the
  // end: the head is never displaced, equal priorities keep their order of arrival.
  void AddModel(WindowIDAndDataModel model);
  // The check after each frame (see the header comment).
  void CheckWindowShow();
  // Drops the head when it is `windowID`; entries behind the head are never removed this way.
  void CheckList(WindowID windowID);
  // True while the queue holds at least one entry (also while the last one's window is open).
  bool IsReadyShowWindow() const { return !windowsQueue_.empty(); }

  // The queue, head first.
  std::vector<WindowIDAndDataModel> Entries() const;

 protected:
  UIPopWindowsDefine() = default;

 private:
  struct Entry {
    WindowIDAndDataModel model;
    std::uint64_t serial;  // tells a head apart from an equal entry queued behind it
  };
  void DropBossOfferDuringSpeedUp();
  void RemoveSerial(std::uint64_t serial);

  std::vector<Entry> windowsQueue_;
  std::uint64_t nextSerial_ = 1;
};
