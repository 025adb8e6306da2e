/*
 * Runs a box from its opening clip through one reveal per reward to a layout of small cards, and
 * credits the rewards. Taps go through ClickBg, which reads the state flags to choose between the
 * next reveal, the layout and closing; the routines set and clear those flags as they play.
 * curRewardCardNum counts down and picks the next reward, while credited_ marks those handed to
 * Credit. Closing is delayed by a routine, and OnDestroyWindow credits what is left before it
 * announces the close and moves the level on.
 */
#include "screens/box/OpenBoxView.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GemsChangeReason.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "engine/resources.h"
#include "engine/ui/layout.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "online/events/QeEnMethodHelper.h"
#include "screens/CardLevelUpViewModel.h"
#include "screens/OpenBoxModel.h"
#include "screens/UnlockViewModels.h"
#include "screens/box/BoxRewardInfo.h"
#include "screens/cards/CardLevelUpAnim.h"
#include "screens/cards/CardScreenUtils.h"
#include "screens/common/ScreenUtils.h"
#include "shell/AudioName.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/SoundManager.h"

namespace {

int ToInt(int64_t v) {
  // A 64-bit amount outside the int range is held at the nearest limit instead of wrapping.
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

GemsChangeReason BoxGemsReason(int openingBoxId) {
  // The id is compared as it stands, without the plus one used for sprite paths; ids other than
  // the wave and stage boxes fall back to box_reward.
  if (openingBoxId == static_cast<int>(BoxType::wave_box)) return GemsChangeReason::wave_up;
  if (openingBoxId == static_cast<int>(BoxType::stage_box)) return GemsChangeReason::stage_up;
  return GemsChangeReason::box_reward;
}

std::string RewardListJson(const std::vector<BoxRewardModel>& rewards) {
  // ordered_json keeps the members in the order written here, where the plain json type would sort
  // them by name.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const BoxRewardModel& r : rewards) {
    list.push_back({{"Id", r.Id},
                    {"RewardType", r.RewardType},
                    {"RewardChildType", r.RewardChildType},
                    {"RewardNum", r.RewardNum}});
  }
  return list.dump();
}

// One place of the card layout: {"Id", "Positon_X", "Positon_Y"}, whole numbers (a missing one
// counts as 0); none for anything else.
std::optional<PositionInfoModel> ReadPosition(const nlohmann::ordered_json& entry) {
  if (!entry.is_object()) return std::nullopt;
  PositionInfoModel p;
  const std::pair<const char*, int*> members[] = {
      {"Id", &p.Id}, {"Positon_X", &p.Positon_X}, {"Positon_Y", &p.Positon_Y}};
  for (const auto& [name, out] : members) {
    auto it = entry.find(name);
    if (it == entry.end()) continue;
    // A value such as 1.5 or "3" rejects the whole entry, and so does a number outside the int
    // range.
    if (!it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    *out = static_cast<int>(v);
  }
  return p;
}

}  // namespace

// ==== showing ====================================================================================

void OpenBoxView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  openBoxModel = std::dynamic_pointer_cast<OpenBoxModel>(contextData);
  ScreenUtils::SetShown(_CloseBtn, false);
  HideCardInfo();
  if (!openBoxModel) {
    closeStarted_ = true;
    StartRoutine(DelayClose(false));
    return;
  }
  rewardModels = openBoxModel->RewardModels;
  // One unpaid mark per reward. The rewards are copied before InitData runs, since it takes the
  // card count and the layout file from their number.
  credited_.assign(rewardModels.size(), false);
  InitData();
  InitView();
}

void OpenBoxView::InitData() {
  // The routine reads curRewardCardNum only after its one-second wait, so the count may be set
  // after the start.
  StartRoutine(PlayBoxAnim());
  curRewardCardNum = static_cast<int>(rewardModels.size());
  LoadCardPositions();
  _CardPosobj = PoolManager::Instance().LoadPrefab(CARD_ITEM, true);
}

void OpenBoxView::LoadCardPositions() {
  openBoxCardPosList.clear();
  // The file is chosen by the number of rewards: five use "Config/OpenBoxCard/5". On return there
  // is at least one place per reward, which PlayCardDiaplayAnim relies on when it indexes the
  // list.
  const std::string path = CARD_POS_CONFIG + std::to_string(rewardModels.size());
  const auto asset = engine::Resources::LoadSharedJson(path);
  const nlohmann::ordered_json* list = nullptr;
  if (asset != nullptr && asset->is_object()) {
    auto it = asset->find("OpenBoxCardPosInfoList");
    if (it != asset->end() && it->is_array()) list = &*it;
  }
  if (list != nullptr) {
    for (const auto& entry : *list) {
      std::optional<PositionInfoModel> p = ReadPosition(entry);
      if (!p) {
        // The places from here on are made up below.
        Utils::Debugger::LogError(path + ": place " + std::to_string(openBoxCardPosList.size()) +
                                  " is not an object of whole numbers");
        break;
      }
      openBoxCardPosList.push_back(*p);
    }
  }
  if (openBoxCardPosList.size() < rewardModels.size() && !rewardModels.empty()) {
    // Cards without a place are still laid out (and credited), in rows of four.
    Utils::Debugger::LogError(path + " has no place for every card of a box of " +
                              std::to_string(rewardModels.size()));
    for (std::size_t i = openBoxCardPosList.size(); i < rewardModels.size(); ++i) {
      // Index 5 falls in column 1 of row 1 and so sits at x -110, y 0.
      const int column = static_cast<int>(i % 4);
      const int row = static_cast<int>(i / 4);
      openBoxCardPosList.push_back({static_cast<int>(i), -330 + column * 220, 300 - row * 300});
    }
  }
}

void OpenBoxView::InitView() {
  // The callbacks hold a handle instead of the bare pointer, so a click after the window is gone
  // finds nothing to call.
  engine::Handle<OpenBoxView> self = this;
  ScreenUtils::BindClick(_BgTexture.Get(), [self] {
    if (OpenBoxView* view = self.Get()) view->ClickBg();
  });
  ScreenUtils::BindClick(_CloseBtn.Get(), [self] {
    if (OpenBoxView* view = self.Get()) view->CloseView();
  });
  const int openingBoxId = GameStateManager::Instance().CurOpeningBoxId;
  if (engine::Sprite* box = _BoxSprite.Get()) {
    box->spriteName = OpenBoxAnim::BoxSpriteName(OpenBoxAnim::BOX_CLOSE, openingBoxId + 1);
    box->SetEnabled(true);
  }
  if (engine::Label* label = _CardNumLabel.Get()) label->SetText(std::to_string(curRewardCardNum));
  SoundManager::Instance().PlayAudioClip(AudioName::OpenBox);
  QeBehaviorEventTracker::TrackGetRewardBox(static_cast<BoxType>(openingBoxId),
                                            RewardListJson(rewardModels));
}

// ==== the taps ===================================================================================

void OpenBoxView::ClickBg() {
  // A tap means one of three things, tested from the last stage back: close when the layout is
  // done, reveal while rewards remain, lay out when none remain. closeStarted_ keeps a second tap
  // from starting another delayed close.
  if (closeStarted_ || IsClosing() || !openBoxModel) return;
  if (isShowdCardDisplayAnim) {
    isShowdCardDisplayAnim = false;
    closeStarted_ = true;
    StartRoutine(DelayClose(true));
    return;
  }
  if (isShowCardAnim) return;
  if (curRewardCardNum > 0) {
    // Set before the routine starts, so that another tap can't start a second reveal over it.
    isShowCardAnim = true;
    StartRoutine(PlayCardAnim());
  } else if (!layoutStarted_) {
    layoutStarted_ = true;
    isShowCardAnim = true;
    StartRoutine(PlayCardDiaplayAnim());
  }
}

void OpenBoxView::CloseView() {
  // Once the cards are laid out the close button closes as the last tap does, with the windows
  // of the new cards.
  if (isShowdCardDisplayAnim) {
    ClickBg();
    return;
  }
  // Closing early skips the windows of the new cards; OnDestroyWindow still credits the unpaid
  // rewards.
  if (closeStarted_ || IsClosing()) return;
  closeStarted_ = true;
  StartRoutine(DelayClose(false));
}

engine::Routine OpenBoxView::PlayBoxAnim() {
  isShowCardAnim = true;
  if (engine::Animation* anim = _BoxAnima.Get()) anim->Play("AirdropBoxAnima");
  co_await engine::WaitSeconds(1.0f);
  // The first reward is revealed without a tap. ShowCardAnim clears isShowCardAnim at its end; a
  // box with no rewards clears it here, so that a tap can go on to the layout.
  if (curRewardCardNum > 0) {
    co_await PlayCardAnim();
  } else {
    isShowCardAnim = false;
  }
}

engine::Routine OpenBoxView::PlayCardAnim() {
  SoundManager::Instance().PlayAudioClip(AudioName::GetBoxReward);
  ScreenUtils::SetShown(_NewTag, false);
  // Rewards come in list order: with five rewards and three left the index is 2. Callers check
  // that at least one is left, or the index would lie past the end.
  const std::size_t index = rewardModels.size() - static_cast<std::size_t>(curRewardCardNum);
  co_await ShowCardAnim(rewardModels[index]);
}

// Takes the reward by value because the routine lives on across its waits. The count drops before
// the first wait, so the label shows how many remain after this card. Taps are accepted again when
// the second wait ends.
engine::Routine OpenBoxView::ShowCardAnim(BoxRewardModel reward) {
  ResetCardInfo();
  if (engine::Animation* anim = _BoxAnima.Get()) anim->Play("AirdropRewardCardAnim");
  --curRewardCardNum;
  if (engine::Label* label = _CardNumLabel.Get()) label->SetText(std::to_string(curRewardCardNum));
  ScreenUtils::SetShown(_CardAnima, true);
  co_await engine::WaitSeconds(waitForSeconds);
  // ResetCardInfo switched this panel off; it goes back on before FillInfo starts the count-up on
  // it.
  if (InfoAnimCtr* info = _InfoAnima.Get()) info->Owner().SetActive(true);
  FillInfo(reward);
  co_await engine::WaitSeconds(waitForSeconds);
  isShowCardAnim = false;
}

void OpenBoxView::HideCardInfo() {
  if (InfoAnimCtr* info = _InfoAnima.Get()) info->Owner().SetActive(false);
  ScreenUtils::SetShown(_CardAnima, false);
}

void OpenBoxView::ResetCardInfo() {
  HideCardInfo();
  // The card starts each reveal face down; the reveal clip turns it face up again.
  if (engine::GameObject* card = _CardAnima.Get()) {
    if (auto* faces = card->GetComponent<CardAnimCtr>()) faces->SetCardDepth();
  }
}

void OpenBoxView::FillInfo(const BoxRewardModel& reward) {
  const BoxRewardInfo info = DescribeBoxReward(reward);
  const int amount = ToInt(reward.RewardNum);
  if (engine::Sprite* card = _CardSprite.Get()) card->spriteName = info.bigSprite;
  if (engine::Label* title = _InfoTitle.Get()) title->SetText(info.revealTitle);
  if (engine::Label* num = _RewardNumLabel.Get()) num->SetText(info.amountText);
  InfoAnimCtr* counter = _InfoAnima.Get();
  if (info.kind == BoxRewardInfo::Kind::Currency) {
    ScreenUtils::SetShown(_CardInfoObj, false);
    ScreenUtils::SetShown(_CurrencyInfoObj, true);
    if (engine::Sprite* icon = _CurrencySpr.Get()) icon->spriteName = info.currencySprite;
    if (counter != nullptr) counter->ResetAnim(info.owned, info.owned + amount, false, 0);
    return;
  }
  if (info.kind == BoxRewardInfo::Kind::Unknown) return;
  // Attribute cards show the card panel; tower and function cards show neither panel.
  ScreenUtils::SetShown(_CardInfoObj, info.kind == BoxRewardInfo::Kind::AttributeCard);
  ScreenUtils::SetShown(_CurrencyInfoObj, false);
  ScreenUtils::SetShown(_NewTag, info.isNew);
  // With 3 owned, 4 won and 10 needed, the bar stands at 0.7 and the panel counts from 3 to 7.
  const int after = info.owned + amount;
  const bool full = after >= info.need;
  ScreenUtils::SetShown(_FullObj, full);
  ScreenUtils::SetShown(_UnFullObj, !full);
  if (engine::Sprite* slider = _CardNumSlider.Get()) {
    // A card without a next level counts as full.
    slider->fillAmount =
        info.need > 0 ? std::min(1.0f, static_cast<float>(after) / static_cast<float>(info.need))
                      : 1.0f;
  }
  if (counter != nullptr) counter->ResetAnim(info.owned, after, true, info.need);
}

engine::Routine OpenBoxView::PlayCardDiaplayAnim() {
  ResetCardInfo();
  if (engine::Animation* anim = _BoxAnima.Get()) anim->Play("AirdropBoxMoveAnim");
  co_await engine::WaitSeconds(waitForSeconds);
  for (std::size_t i = 0; i < rewardModels.size(); ++i) {
    co_await engine::WaitSeconds(0.1f);
    engine::GameObject* room = _CardShowRoom.Get();
    if (_CardPosobj != nullptr && room != nullptr) {
      engine::GameObject* card = engine::Layouts::Instantiate(*_CardPosobj, room, CARD_ITEM);
      if (card != nullptr) {
        const PositionInfoModel& p = openBoxCardPosList[i];
        card->SetLocalPosition(
            {static_cast<float>(p.Positon_X), static_cast<float>(p.Positon_Y), 0.0f});
        if (auto* bottom = card->GetComponent<OpenBoxBottomCard>())
          bottom->InitData(rewardModels[i]);
      }
    }
    // Comes after InitData, which reads the new tag from the owned cards, and outside the checks
    // above, so a reward whose card could not be made is still credited.
    Credit(i);
  }
  // From here a tap closes the window. isShowCardAnim is still set, so ClickBg has to test this
  // flag first.
  isShowdCardDisplayAnim = true;
  ScreenUtils::SetShown(_CloseBtn, true);
}

void OpenBoxView::Credit(std::size_t index) {
  // A repeated call for the same reward returns here, so the layout and OnDestroyWindow can both
  // ask for it.
  if (index >= credited_.size() || credited_[index]) return;
  credited_[index] = true;
  // A non-zero id means the box has a journal entry, and the reward is credited by its index
  // there. Without one the reward is built and credited directly, with the gems reason taken from
  // the box being opened.
  if (openBoxModel->JournalId != 0) {
    PendingRewardJournal::Instance().CreditRecord(openBoxModel->JournalId, index);
    return;
  }
  const BoxRewardModel& r = rewardModels[index];
  PendingReward reward{
      r.RewardType, r.RewardChildType, r.RewardNum,
      static_cast<int>(BoxGemsReason(GameStateManager::Instance().CurOpeningBoxId)), false};
  if (!PendingRewardJournal::Credit(reward)) {
    Utils::Debugger::LogError("OpenBoxView: reward " + std::to_string(index) +
                              " could not be credited");
  }
}

// ==== closing ====================================================================================

engine::Routine OpenBoxView::DelayClose(bool showCards) {
  co_await engine::WaitSeconds(closeTime);
  if (showCards) ShowWaitingCardWindows();
  GameUIUtils::CloseWindow(WindowID::OpenBoxView);
}

void OpenBoxView::ShowWaitingCardWindows() {
  // Each goes to the pop-up queue and shows once the box window is gone.
  CardScreenUtils::ShowWaitingCardWindows();
}

void OpenBoxView::OnDestroyWindow() {
  // Without a payload nothing is credited, yet the close message below is still sent.
  if (openBoxModel) {
    // Whatever the player did not tap through is theirs all the same.
    if (openBoxModel->JournalId != 0) {
      PendingRewardJournal::Instance().CreditEntry(openBoxModel->JournalId);
    } else {
      for (std::size_t i = 0; i < credited_.size(); ++i) Credit(i);
    }
  }
  Message::MessageManager::Instance().SendMessage(Message::MessageName::CloseOpenBoxView);
  // The level advances after the rewards are credited and the close is announced. FinishPass comes
  // last because it ends the box's entry.
  if (openBoxModel && openBoxModel->OpenPassBoxReward) {
    if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
      chapters->GoToNextLevel();
    }
    // The level's advance and the end of the box's entry reach the disk as one commit.
    if (openBoxModel->JournalId != 0)
      PendingRewardJournal::Instance().FinishPass(openBoxModel->JournalId);
  }
}
