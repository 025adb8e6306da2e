#pragma once
// screens/main/CurrencyContent.h — the gem and card-currency counters with their plus buttons.
//
// A change bought in the shop (DiamondChange / TurretCurrencyChange with true) counts the label
// up in at most ADD_TIMES steps of 0.04 s and pulses the amount; any other change shows the new
// amount at once. A newer change of the same currency stops a count-up still running, so an older
// count can never overwrite a newer amount. The plus buttons open the shop (once it is unlocked)
// and ask it to scroll to its gem or card-currency packs.

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class CurrencyContent : public ItemBase {
 public:
  static constexpr int ADD_TIMES = 15;
  static constexpr float ADD_STEP_SECONDS = 0.04f;

  engine::Handle<engine::Label> _GemsNumber;
  engine::Handle<engine::Label> _BrsuhNumber;
  engine::Handle<engine::GameObject> _GemsAdd;
  engine::Handle<engine::GameObject> _BrushAdd;
  engine::Handle<engine::TweenScale> _GemScale;
  engine::Handle<engine::TweenScale> _BrushScale;

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

  void ClickGemsAdd();
  void ClickBrushAdd();
  void FinishGemScale();
  void FinishBrushScale();

  int GemsNumber() const { return gemsNumber; }
  int BrushNumber() const { return brushNumber; }

 private:
  struct Counter {
    engine::Handle<engine::Label> label;
    engine::Handle<engine::TweenScale> scale;
    int* stored;
    engine::RoutineHandle countUp;
    bool finishAdded = false;
  };
  void UpdateGems(bool isBuyFromShop);
  void UpdateBrush(bool isBuyFromShop);
  void Update(Counter& counter, int amount, bool isBuyFromShop, void (CurrencyContent::*finish)());
  void OpenShopAndSend(Message::MessageName name);
  static engine::Routine AddCurrencyAnim(engine::Handle<engine::Label> label, int start,
                                         int target);

  int gemsNumber = 0;
  int brushNumber = 0;
  Counter gems_{{}, {}, &gemsNumber, {}};
  Counter brush_{{}, {}, &brushNumber, {}};
};
