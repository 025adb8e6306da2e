#pragma once
// screens/bonus/OfflineView.h — window 8: the coins the towers earned while the game was away.
//
// The close button pays the amount, the video button twice the amount after a rewarded video;
// either way a burst of flying coins leaves the window and the coins reach the balance as they
// land. The amount already sits in the pending-reward journal entry of the payload (JournalId);
// the coins pay through it, a doubled reward first raises that entry by the second half, so a
// game stopped mid-flight credits the rest at the next start. A window closed without either
// button credits the entry at once. A failed video changes nothing and the window stays open.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/VideoAdsManager.h"
#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

struct OfflineModel;

class OfflineView : public WindowBase {
 public:
  engine::Handle<engine::Label> _CoinsLabel;
  engine::Handle<engine::Label> _VideoCoinsLabel;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::GameObject> _VideoBtn;
  engine::Handle<engine::GameObject> _TipObj;
  engine::Handle<engine::Label> _TipLabelNumber;

  void ClickClose();
  void ClickVideoBtn();
  void PlayVideoInfo(const std::string& network, const std::string& placementId);
  void HandleAdResult(AdResult result, const std::string& network, const std::string& placeText,
                      const std::string& placementId);

  // The coins of a burst of `amount`: 1 to 4 one each, 6 to 9 five, 11 to 99 ten, else twenty;
  // each carries amount / n and the last one the remainder too.
  static std::vector<int64_t> CoinPieces(int64_t amount);

 protected:
  void OnCreatWindow() override;
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override;

 private:
  void ShowCoinsAnim(int64_t amount);
  int64_t OfflineCoins() const;

  std::shared_ptr<OfflineModel> offlineModel;
  bool paid_ = false;
};
