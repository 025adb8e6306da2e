#pragma once
// screens/main/MainView.h — window 2, the battle screen: the parent of the battle field and of the
// head-up items, open for the whole run.
//
// Its layout holds the background, the battle field (EmplacementContent), the three layers that
// pooled labels, bullets and coins are put under, the free-bonus container and the head-up items,
// each of which listens on the bus by itself. At each show and at each ChapterChange it hands the
// layers to the pool manager, makes a new enemy counter ("MonsterContent", the old one destroyed
// first) and shows the chapter's background ("Textures/Bg/<chapter id>").

#include <memory>

#include "battle/EmplacementContent.h"
#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

class MainView : public WindowBase {
 public:
  engine::Handle<engine::Texture> _BgTexture;
  engine::Handle<engine::GameObject> _FuncLabelContent;
  engine::Handle<engine::GameObject> _BulletContent;
  engine::Handle<engine::GameObject> _CoinsAnimContent;
  engine::Handle<::EmplacementContent> _emplacementContent;
  engine::Handle<engine::GameObject> _freeBonusContent;
  // The control bound to RecommendCardSelect.
  engine::Handle<engine::GameObject> _RecommendBtn;

  ::EmplacementContent* EmplacementContent() const { return _emplacementContent.Get(); }
  engine::GameObject* FreeBonusContent() const { return _freeBonusContent.Get(); }
  engine::GameObject* EnemyCounter() const { return _EnemyPrefab.Get(); }

  void InitView();
  void InitEnemyCounter();
  void RecommendCardSelect();

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  engine::Handle<engine::GameObject> _EnemyPrefab;
};
