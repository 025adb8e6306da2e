#pragma once
// app/autoplay.h — the built-in player of `mergetd --autoplay` and of the end-to-end tests.
//
// It plays like a simple player, only through pointer events sent to the UI's input router at
// the screen points of what is shown: it opens what pops up and closes it (the buttons of any
// window above the battle screen), buys a tower whenever the buy button is not greyed out and a
// merge slot is free, merges two equal towers by dragging one onto the other (also onto its
// equal in battle), fills the battle positions with its best towers (and swaps a better tower in
// for a weaker one), trashes its weakest tower when the merge area is full of towers that merge
// with nothing (onto the can that shows in the buy button's place), and, after a lost boss
// fight, farms the level below it (buying, merging and trashing) for a while before it starts
// the boss fight again. It watches the videos it is offered: a boost whose bottom-bar button
// shows it idle, the free-bonus bag, the offline earnings; in the ad window it waits for the
// countdown (1 s for it) and closes the ad, and while the ad-wait window waits it waits too.
// Between steps it visits the cards screen and the shop
// (app/autoplay_cards.h, app/autoplay_shop.h). It taps only what a tap reaches. It acts at most
// once every `actEvery` frames, so animations settle between steps. Every step is journaled as a
// replayable line ("click x y", "drag x y -> x y"); the journal keeps the last `journalSteps`
// steps, so a long run's memory stays flat.
// While a tutorial step is shown it does only what the step points at: it taps an intro once it
// can be tapped, taps the spotlit object of a click step and drags between the two spotlit objects
// of a drag step, each once the step's hand shows.
// Not here: decisions a person could not see (it reads only what the slots and buttons show).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdShowView.h"
#include "app/autoplay_cards.h"
#include "app/autoplay_shop.h"
#include "app/autoplay_windows.h"
#include "battle/Emplacement.h"
#include "battle/EmplacementContent.h"
#include "battle/TowerItem.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "engine/ui/collider.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "guides/GuidePresenters.h"
#include "guides/GuideView.h"
#include "shell/GameUIUtils.h"
#include "shell/UIWindowBase.h"

class AutoPlayer : public engine::Component {
 public:
  int actEvery = 12;
  // When false it only closes pop-ups (the player who does nothing).
  bool playBattle = true;
  // Whether it levels its cards on the cards screen (app/autoplay_cards.h) and takes the free
  // box and buys boxes with its gems in the shop (app/autoplay_shop.h).
  bool visitScreens = true;

  // How many of the latest steps the journal keeps.
  std::size_t journalSteps = 2000;

  // The latest steps, oldest first; StepCount() counts all of them.
  const std::deque<std::string>& Steps() const { return steps_; }
  std::size_t StepCount() const { return stepCount_; }
  int Buys() const { return buys_; }
  int Merges() const { return merges_; }
  int CardLevelUps() const { return cards_.LevelUps(); }
  int BoxesBought() const { return shop_.BoxesBought(); }
  // Taps `o` (journaled as a click).
  void Tap(const engine::GameObject& o) { Click(o); }
  // Taps a text field and types `text` into it, as a person at the keyboard would; journaled as
  // the click and "type <text>".
  void Type(const engine::GameObject& field, const std::string& text) {
    Click(field);
    engine::UiSystem::Current()->Input().InjectText(text);
    Record("type " + text);
  }
  // Video buttons pressed in the windows that offer one.
  int VideoPresses() const { return videoPresses_; }
  // The journal as text, for a failing test to print.
  std::string Journal() const {
    std::string out;
    if (stepCount_ > steps_.size()) {
      // Appended piece by piece: `"(" + a string` draws a false -Wrestrict from GCC 12.
      out.append("(").append(std::to_string(stepCount_ - steps_.size()));
      out.append(" earlier steps left out)\n");
    }
    for (const auto& s : steps_) out += s + "\n";
    return out;
  }

 protected:
  void Start() override {
    // It watches an ad for a second, not the five a person waits.
    AdShowPresenter::Instance().countdownSeconds = 1.0f;
  }

  void Update() override {
    if (++frame_ % actEvery != 0) return;
    if (engine::UiSystem::Current() == nullptr) return;
    // A step only sends pointer events (handled after this hook): what the slots show stays as
    // it is for the whole step, so it is read once.
    shown_[0].reset();
    shown_[1].reset();
    if (WatchAd()) return;
    if (playBattle && FollowGuide()) return;
    if (WatchOfferedVideo()) return;
    if (visitScreens && (LevelCards() || Shop())) return;
    if (ClosePopUp()) return;
    if (!playBattle) return;
    if (TakeVideoOffer()) return;
    if (Merge()) return;
    if (FillBattle()) return;
    if (Buy()) return;
    if (StartBossFight()) return;
    Trash();
  }

 private:
  struct Shown {
    int pos = 0;
    int type = 0;
    int level = 0;
    engine::GameObject* drag = nullptr;
  };

  void Click(const engine::GameObject& o) {
    const engine::Vec3 p = engine::UiSystem::ScreenPointOf(o);
    engine::UiSystem::Current()->Input().InjectClick(p.x, p.y);
    Record("click " + Num(p.x) + " " + Num(p.y) + " (" + o.Name() + ")");
  }
  void Drag(const engine::GameObject& from, const engine::GameObject& to) {
    const engine::Vec3 a = engine::UiSystem::ScreenPointOf(from);
    const engine::Vec3 b = engine::UiSystem::ScreenPointOf(to);
    engine::UiSystem::Current()->Input().InjectDrag(a.x, a.y, b.x, b.y, 6);
    Record("drag " + Num(a.x) + " " + Num(a.y) + " -> " + Num(b.x) + " " + Num(b.y));
  }
  void Record(std::string step) {
    while (!steps_.empty() && steps_.size() >= journalSteps) steps_.pop_front();
    steps_.push_back(std::move(step));
    ++stepCount_;
  }
  static std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }

  // --- the tutorial ------------------------------------------------------------------------------
  // True while a guide step is shown: the player acts on the step or waits for it.
  bool FollowGuide() {
    GuideView* view = GameUIUtils::GetGameShownWindow<GuideView>(WindowID::GuideView);
    if (view == nullptr) return false;
    GuideExpression* step = view->CurrentExpression();
    const BaseGuideBlock* block = view->Block();
    const StepName* current = block != nullptr ? block->CurrentStep() : nullptr;
    // Between two steps the window is still ending the old one: wait for the new one.
    if (step == nullptr || !step->IsActiveAndEnabled() || current == nullptr ||
        step->Step().stepName != current->stepName) {
      return true;
    }
    if (auto* intro = dynamic_cast<BaseIntro*>(step)) {
      if (intro->CanTap() && intro->Mask() != nullptr) Click(*intro->Mask());
      return true;
    }
    auto* gesture = dynamic_cast<GuideGesture*>(step);
    if (gesture == nullptr || !gesture->_Hand.Alive() || !gesture->_Hand->ActiveSelf()) return true;
    if (auto* click = dynamic_cast<BaseClick*>(step); click && click->Target()) {
      Click(*click->Target());
    } else if (auto* drag = dynamic_cast<BaseDrag*>(step); drag && drag->_From && drag->_To) {
      Drag(*drag->_From, *drag->_To);
    }
    return true;
  }

  // --- the cards screen (app/autoplay_cards.h) ------------------------------------------------
  bool LevelCards() {
    const CardVisit::Step step = cards_.Next();
    if (step.tap != nullptr) {
      Click(*step.tap);
    } else if (step.scroll != 0.0f) {
      constexpr float x = engine::kScreenWidth / 2.0f, y = engine::kScreenHeight / 2.0f;
      engine::UiSystem::Current()->Input().InjectScroll(x, y, step.scroll);
      Record("scroll " + Num(x) + " " + Num(y) + " " + Num(step.scroll));
    }
    return static_cast<bool>(step);
  }

  bool Shop() {
    engine::GameObject* tap = shop_.Next();
    if (tap != nullptr) Click(*tap);
    return tap != nullptr;
  }

  // --- pop-ups --------------------------------------------------------------------------------
  bool ClosePopUp() {
    for (engine::GameObject* window : autoplay::OpenWindows()) {
      if (window->GetComponent<UIWindowBase>() == nullptr) continue;
      engine::GameObject* best = nullptr;
      int bestRank = 99;
      for (engine::Button* b : window->GetComponentsInChildren<engine::Button>()) {
        // The rank first: the tap test is the dear one, and only a better rank needs it.
        const int rank = Rank(b->Owner().Name());
        if (rank >= bestRank) continue;
        if (!b->isEnabled || !b->IsActiveAndEnabled() || !autoplay::Reaches(b->Owner())) continue;
        bestRank = rank;
        best = &b->Owner();
      }
      if (best != nullptr) {
        Click(*best);
        return true;
      }
    }
    return false;
  }
  // Buttons that take a reward or go on first, then those that close; a video offer last.
  static int Rank(const std::string& name) {
    static const char* kOrder[] = {"Open", "Claim",   "Get",      "Receive", "Ok",
                                   "OK",   "Confirm", "Continue", "Close",   "Back"};
    for (int i = 0; i < static_cast<int>(std::size(kOrder)); ++i) {
      if (name.find(kOrder[i]) != std::string::npos) return i;
    }
    if (name.find("Ad") != std::string::npos || name.find("Video") != std::string::npos) return 50;
    return 20;
  }

  // --- videos ---------------------------------------------------------------------------------
  // The ad window covers the screen: close it once its close button shows; while the ad-wait
  // window waits for a video, wait with it. A moment after an ad it waits once more, so the
  // window that asked hears the result before anything is closed.
  bool WatchAd() {
    if (AdShowView* ad = AdShowPresenter::Instance().Shown()) {
      engine::GameObject* close = ad->Owner().FindChild("Close");
      if (close != nullptr && close->ActiveInHierarchy()) Click(*close);
      afterAd_ = true;
      boostBackoff_ = kBoostBackoff;
      return true;
    }
    if (std::exchange(afterAd_, false)) return true;
    // The ad-wait window shows among the pop-ups.
    engine::GameObject* popUps = autoplay::Layers().layers[0].Get();
    if (popUps == nullptr) return false;
    for (engine::GameObject* window : popUps->Children()) {
      if (window->Name() == "LoadingView" && window->ActiveInHierarchy()) return true;
    }
    return false;
  }
  // A window that offers a video for its reward: press the video button, once per window.
  bool WatchOfferedVideo() {
    for (engine::GameObject* window : autoplay::OpenWindows()) {
      const std::string& name = window->Name();
      // BossCutView: a boss that nearly fell is offered weakened for a replay.
      if (name != "SpeedUpView" && name != "MoneyUpView" && name != "OfflineView" &&
          name != "FreeBonusView" && name != "BossCutView") {
        continue;
      }
      if (watchedIn_.Get() == window) continue;
      engine::GameObject* video = window->FindChild("Panel/VideoBtn");
      if (video == nullptr || !video->ActiveInHierarchy()) continue;
      watchedIn_ = engine::Handle<engine::GameObject>(window);
      Click(*video);
      ++videoPresses_;
      return true;
    }
    return false;
  }
  // The free-bonus bag when it shows, and a boost whose bottom-bar button says it is idle. A boost
  // is asked for at most once a minute, and less often each time no ad came of it, so a run
  // without videos still plays.
  bool TakeVideoOffer() {
    if (engine::GameObject* bag = bonusBag_.Get(); bag != nullptr && bag->ActiveInHierarchy()) {
      Click(*bag);
      return true;
    }
    const float now = engine::Engine::Current().UnscaledTime();
    if (now < nextBoostOffer_) return false;
    for (auto& [button, idle] : boosts_) {
      engine::GameObject* btn = button.Get();
      if (btn == nullptr || !btn->ActiveInHierarchy()) continue;
      engine::GameObject* time = btn->FindChild("Time");
      const engine::Label* label = time ? time->GetComponent<engine::Label>() : nullptr;
      if (label == nullptr || label->Text() != idle) continue;
      nextBoostOffer_ = now + boostBackoff_;
      boostBackoff_ = std::min(boostBackoff_ * 2.0f, 3600.0f);  // an ad seen sets it back
      Click(*btn);
      return true;
    }
    return false;
  }

  // --- the battle field -----------------------------------------------------------------------
  // The field found is kept and looked for again only once it is gone or switched off.
  static EmplacementContent* Field() {
    static engine::Handle<EmplacementContent> kept;
    EmplacementContent* field = kept.Get();
    if (field == nullptr || !field->Owner().ActiveInHierarchy()) {
      field = engine::Engine::Current().FindObjectOfType<EmplacementContent>();
      kept = field;
    }
    return field;
  }
  // What the merge area (battle false) or the battle positions show, read once per step.
  const std::vector<Shown>& Towers(bool battle) {
    std::optional<std::vector<Shown>>& kept = shown_[battle ? 1 : 0];
    if (!kept) kept = ReadTowers(battle);
    return *kept;
  }
  static std::vector<Shown> ReadTowers(bool battle) {
    std::vector<Shown> out;
    EmplacementContent* field = Field();
    if (field == nullptr) return out;
    for (const auto& [name, handle] : field->Emplacements()) {
      IEmplacement* e = handle.Get();
      if (e == nullptr || !e->Owner().ActiveInHierarchy()) continue;
      const int pos = e->PositionNumber();
      if ((pos > 100) != battle) continue;
      TowerItem* item = e->_TowerItem.Get();
      Shown s{pos, 0, 0, nullptr};
      if (item != nullptr && item->Owner().ActiveInHierarchy()) {
        if (OwnedTurretPtr t = item->UserOwnedTurret()) {
          s.type = static_cast<int>(t->OwnedTurretData->TurretType);
          s.level = t->OwnedTurretData->TurretLevel;
          s.drag = item->_DragTower.Get();
        }
      }
      if (battle) {
        if (auto* l = dynamic_cast<LaunchingEmplacement*>(e);
            l && l->_LockItem.Alive() && l->_LockItem->ActiveInHierarchy()) {
          continue;  // a locked battle position
        }
      }
      out.push_back(s);
    }
    return out;
  }
  static engine::GameObject* SlotObject(int pos) {
    EmplacementContent* field = Field();
    IEmplacement* e = field ? field->Find(pos) : nullptr;
    return e ? &e->Owner() : nullptr;
  }

  // Two equal towers of the merge area, or one of them onto its equal in battle.
  bool Merge() {
    const std::vector<Shown>& merge = Towers(false);
    const std::vector<Shown>& battle = Towers(true);
    auto equal = [](const Shown& a, const Shown& b) {
      return a.drag && b.drag && a.type == b.type && a.level == b.level;
    };
    for (std::size_t i = 0; i < merge.size(); ++i) {
      for (std::size_t j = i + 1; j < merge.size(); ++j) {
        if (equal(merge[i], merge[j])) {
          Drag(*merge[j].drag, *merge[i].drag);
          ++merges_;
          return true;
        }
      }
      for (const Shown& b : battle) {
        if (equal(merge[i], b)) {
          Drag(*merge[i].drag, *b.drag);
          ++merges_;
          return true;
        }
      }
    }
    return false;
  }

  bool FillBattle() {
    const std::vector<Shown>& merge = Towers(false);
    const std::vector<Shown>& battle = Towers(true);
    auto best = std::max_element(merge.begin(), merge.end(),
                                 [](const Shown& a, const Shown& b) { return a.level < b.level; });
    if (best == merge.end() || best->drag == nullptr) return false;
    for (const Shown& s : battle) {
      if (s.drag == nullptr) {
        if (engine::GameObject* slot = SlotObject(s.pos)) {
          Drag(*best->drag, *slot);
          return true;
        }
      }
    }
    // Every battle position is taken: a better tower takes the weakest one's place.
    auto weakest =
        std::min_element(battle.begin(), battle.end(),
                         [](const Shown& a, const Shown& b) { return a.level < b.level; });
    if (weakest != battle.end() && weakest->drag && best->level > weakest->level) {
      Drag(*best->drag, *weakest->drag);
      return true;
    }
    return false;
  }

  bool Buy() {
    engine::GameObject* buy = BuyButton();
    if (buy == nullptr) return false;
    bool free = false;
    for (const Shown& s : Towers(false)) free = free || s.drag == nullptr;
    if (!free) return false;
    Click(*buy);
    ++buys_;
    return true;
  }

  // The merge area is full of towers that merge with nothing: the weakest one goes to the trash
  // (the can takes the buy button's place while a tower is dragged), whatever its level, so that
  // a bought tower always finds a place; kept, a full area of towers above the builder's level
  // would wait for ever for a partner no purchase can bring.
  bool Trash() {
    // A full merge area shows the trash can in the buy button's place.
    engine::GameObject* can = trash_.Get();
    engine::GameObject* target = can != nullptr ? can : BuyButton();
    if (target == nullptr) return false;
    const std::vector<Shown>& merge = Towers(false);
    if (merge.empty()) return false;
    for (const Shown& s : merge) {
      if (s.drag == nullptr) return false;
    }
    auto weakest = std::min_element(merge.begin(), merge.end(), [](const Shown& a, const Shown& b) {
      return a.level < b.level;
    });
    Drag(*weakest->drag, *target);
    ++trashed_;
    return true;
  }
  // The buy button when it can be pressed (shown, not greyed out for lack of coins).
  engine::GameObject* BuyButton() {
    engine::GameObject* buy = buyButton_.Get();
    if (buy == nullptr || !buy->ActiveInHierarchy()) return nullptr;
    if (engine::GameObject* mask = buy->FindChild("Mask"); mask && mask->ActiveInHierarchy()) {
      return nullptr;
    }
    return buy;
  }
  bool StartBossFight() {
    engine::GameObject* btn = bossFight_.Get();
    if (btn == nullptr || !btn->ActiveInHierarchy()) return false;
    // Only with every battle position manned, so the boss meets the whole defence.
    for (const Shown& s : Towers(true)) {
      if (s.drag == nullptr) return false;
    }
    if (!FarmedEnough()) return false;
    Click(*btn);
    ++bossTries_;
    buysAtTry_ = buys_;
    return true;
  }
  // The boss fight waits after a lost one (its button shows only then) until the player has
  // bought kFarmBuys towers since, twice as many after each further loss to the same boss (up
  // to 16 times), so that it comes back stronger instead of losing the same way again.
  static constexpr int kFarmBuys = 20;
  bool FarmedEnough() {
    ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
    const int boss = chapters != nullptr ? chapters->MaxChapterLevel() : 0;
    if (boss != bossLevel_) {
      bossLevel_ = boss;
      bossTries_ = 0;
      buysAtTry_ = buys_;
    }
    return buys_ - buysAtTry_ >= (kFarmBuys << std::min(bossTries_, 4));
  }

  std::optional<std::vector<Shown>> shown_[2];  // Towers(false), Towers(true) of this step
  CardVisit cards_;
  ShopVisit shop_;
  int frame_ = 0;
  int buys_ = 0;
  int merges_ = 0;
  int trashed_ = 0;
  int videoPresses_ = 0;
  bool afterAd_ = false;
  static constexpr float kBoostBackoff = 60.0f;
  float nextBoostOffer_ = 0.0f;
  float boostBackoff_ = kBoostBackoff;
  engine::Handle<engine::GameObject> watchedIn_;  // the window whose video was pressed
  int bossLevel_ = 0;                             // the boss the farming counts for
  int bossTries_ = 0;  // boss fights started again since it was first lost
  int buysAtTry_ = 0;
  std::deque<std::string> steps_;
  std::size_t stepCount_ = 0;
  // The battle screen's buttons it looks at.
  autoplay::KeptPath bonusBag_{"MainView/HUD", "FreeBonusContent/FreeBonusItem/FreebonusBtn"};
  std::pair<autoplay::KeptPath, const char*> boosts_[2] = {
      {autoplay::KeptPath("MainView/HUD", "BottomContent/SpeedUpBtn"), "DAMAGE X2"},
      {autoplay::KeptPath("MainView/HUD", "BottomContent/ProfitBtn"), "COINS X2"}};
  autoplay::KeptPath trash_{"MainView/HUD", "OperationContent/Trash"};
  autoplay::KeptPath buyButton_{"MainView/HUD",
                                "OperationContent/TurretBtn/QuickBuyContent/BuyBtn"};
  autoplay::KeptPath bossFight_{"MainView/HUD", "ChapterContent/BossFightBtn"};
};
