/*
 * Prepares the battle screen for the current chapter. InitView hands the screen's content layers
 * to PoolManager, creates the enemy counter and sets the background. It runs when the window is
 * shown and again on ChapterChange, after the old counter is destroyed.
 */
#include "screens/main/MainView.h"

#include <string>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "engine/ui/layout.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/GameUtility.h"
#include "shell/PoolManager.h"

using Message::MessageName;

void MainView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  ScreenUtils::BindClick(_RecommendBtn.Get(), [this] { RecommendCardSelect(); });
  InitView();
}

std::vector<MessageName>& MainView::AddMessage() {
  notifyList.push_back(MessageName::ChapterChange);
  return notifyList;
}

void MainView::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::ChapterChange) return;
  engine::Engine::Current().Destroy(_EnemyPrefab.Get());
  // Emptied here so that the handle does not keep naming the old counter if InitEnemyCounter
  // returns early.
  _EnemyPrefab.Reset();
  InitView();
}

void MainView::InitView() {
  PoolManager& pools = PoolManager::Instance();
  pools.FuncLabelContent = _FuncLabelContent;
  pools.BulletContent = _BulletContent;
  // CoinAnimItem parents its coins to this layer and aims them in its local space, so it has to be
  // set before coins fly.
  pools.CoinsAnimContent = _CoinsAnimContent;
  InitEnemyCounter();
  const ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  const ChapterDataModel* row = chapters != nullptr ? chapters->ChapterDataModel() : nullptr;
  // Without a chapter row the current background stays. The chapter number serves as the texture's
  // key, "3" for chapter 3.
  if (engine::Texture* bg = _BgTexture.Get(); bg != nullptr && row != nullptr) {
    // A missing background leaves the texture empty, without a log line.
    bg->textureName = pools.LoadMainBgTexture(std::to_string(row->ChapterId)).value_or("");
  }
}

void MainView::InitEnemyCounter() {
  LayoutAsset layout = PoolManager::Instance().LoadPrefab(PoolConst::ENEMY_COUNTER, true);
  if (layout == nullptr) return;  // logged by the loader; no wave starts
  engine::GameObject* counter =
      engine::Layouts::Instantiate(*layout, &Owner(), PoolConst::ENEMY_COUNTER);
  if (counter == nullptr) return;
  GameUtility::AddChildToTarget(Owner(), *counter);
  // Set last, so the handle names a new counter only once it has been created and attached.
  _EnemyPrefab = counter;
}

// A click while the window is already open does nothing.
void MainView::RecommendCardSelect() {
  if (!GameUIUtils::IsShowWindow(WindowID::RecommendCardsView)) {
    GameUIUtils::ShowWindow(WindowID::RecommendCardsView);
  }
}
