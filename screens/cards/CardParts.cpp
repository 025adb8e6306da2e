/*
 * Writes values that the caller has already worked out into a card's labels, sprites and active
 * flags. The attribute row and the button shine also change over time: the row starts tweens whose
 * finish handlers restore its resting look, and the shine moves its texture at every fixed step.
 * Little state outlasts a call: the shine's offset, the row's pulse counter and the rest position
 * kept from its first slide.
 */
#include "screens/cards/CardParts.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "screens/cards/CardScreenUtils.h"

using CardScreenUtils::SetLabel;
using CardScreenUtils::SetSprite;

// --- CardBody -----------------------------------------------------------------------------------

void CardBody::SetCardBody(const std::string& title, int level, bool isMaxLevel, int costCard,
                           int cardNumber) {
  SetLabel(_Title, title);
  SetLabel(_LevelLabel, std::to_string(level));
  engine::Sprite* fill = _SliderSprite.Get();
  // The bar's background is the sprite on the fill's parent, taken afresh at each call.
  const engine::Sprite* background = nullptr;
  if (fill != nullptr && fill->Owner().Parent() != nullptr) {
    background = fill->Owner().Parent()->GetComponent<engine::Sprite>();
  }
  SetLabel(_CardNumber, isMaxLevel ? std::string("MAX")
                                   : std::to_string(cardNumber) + "/" + std::to_string(costCard));
  // Plain count against cost, even at the top level, where the function cards pass INT_MAX. The
  // flags below test isMaxLevel themselves, so MAX shows the fill and hides the full-bar object
  // whatever cost was passed.
  const bool isShort = cardNumber < costCard;
  if (fill != nullptr) {
    const float full = background != nullptr ? background->width : fill->width;
    if (isMaxLevel || costCard <= 0) {
      fill->width = full;
    } else {
      // With 7 of 20 cards and a full width of 200 the fill is 70 wide; 25 of 20 would give 250
      // and is capped at 200. The costCard <= 0 case above keeps the division off zero.
      const float ratio = static_cast<float>(cardNumber) / static_cast<float>(costCard);
      fill->width = std::min(full, std::floor(ratio * full));
    }
    fill->spriteName = "card_number_slider";
    fill->Owner().SetActive(isShort || isMaxLevel);
  }
  if (engine::GameObject* full = _SliderFull.Get()) full->SetActive(!isMaxLevel && !isShort);
  SetSprite(_SliderArrow, isShort ? "card_number_arrow_blue" : "card_number_arrow_green");
  if (engine::Sprite* arrow = _SliderArrow.Get()) {
    if (auto* animator = arrow->Owner().GetComponent<engine::Animation>()) {
      animator->SetEnabled(!isShort);
    }
  }
}

// --- CardItemStarsMgr ---------------------------------------------------------------------------

void CardItemStarsMgr::UpdateStarsActive(int level, bool isCardItem) {
  for (std::size_t i = 0; i < _Stars.size(); ++i) {
    if (engine::GameObject* star = _Stars[i].Get()) star->SetActive(static_cast<int>(i) < level);
  }
  if (!isCardItem) return;
  static const std::vector<std::vector<float>> kRows = {
      {0.9f},
      {-20.9f, 22.8f},
      {-38.9f, 0.9f, 40.7f},
      {-20.9f, 22.8f, -63.4f, 66.0f},
      {-38.9f, 0.9f, 40.7f, -80.4f, 80.5f},
  };
  // Levels outside 1 to 5 have no row: the stars keep their positions, and level - 1 stays a valid
  // index below.
  if (level < 1 || level > static_cast<int>(kRows.size())) return;
  // The values follow the star index, not left to right: at level 4 stars 0 and 1 take the middle
  // (-20.9, 22.8) and stars 2 and 3 the ends (-63.4, 66.0).
  const std::vector<float>& xs = kRows[static_cast<std::size_t>(level - 1)];
  for (std::size_t i = 0; i < xs.size() && i < _Stars.size(); ++i) {
    if (engine::GameObject* star = _Stars[i].Get()) {
      star->SetLocalPosition({xs[i], -80.4f, 0.0f});
    }
  }
}

// --- UpgradeBtn ---------------------------------------------------------------------------------

void UpgradeBtn::SetBtnState(bool isInfo, bool isCurrencyEnough, const std::string& costCurrency,
                             bool isMaxLevel) {
  // Every card screen shows the info face; the state values are the screens' and kept for them.
  (void)isInfo;
  (void)isCurrencyEnough;
  (void)costCurrency;
  (void)isMaxLevel;
  if (engine::GameObject* upgrade = _Upgrade.Get()) upgrade->SetActive(false);
  if (engine::GameObject* info = _Info.Get()) info->SetActive(true);
  SetSprite(_BtnSprite, "btn_blue");
}

// --- CardItemBtnUVAnim --------------------------------------------------------------------------

void CardItemBtnUVAnim::FixedUpdate() {
  // With the defaults the rect's x falls from 0.95 to about -1.0 in some forty steps, then begins
  // again. The wrap test fits a negative speed, and it follows the write so that the last position
  // is shown too.
  mUvAdd += mUvSpeed;
  if (engine::Texture* tex = _Tex.Get()) tex->uvRect = {mUvStart + mUvAdd, 0.0f, 1.0f, 1.0f};
  if (mUvAdd <= mUvXMax) mUvAdd = 0.0f;
}

// --- TowerAttributeInfo -------------------------------------------------------------------------

void TowerAttributeInfo::SetAttribute(bool isUpgrade, const std::string& title,
                                      const std::string& iconName, const std::string& number,
                                      const std::string& upgradeNumber, bool isLong,
                                      bool isNegative, const std::string& u) {
  (void)upgradeNumber;
  (void)isNegative;
  if (!isUpgrade) SetLabel(_Number, number + " " + u);
  SetSprite(_InfoBg, isLong ? "bg_info_entry_long" : "bg_info_entry");
  SetLabel(_Title, title);
  SetSprite(_Icon, "Attributes/" + iconName);
  Owner().SetActive(true);
  if (engine::GameObject* arrow = _ArrowLight.Get()) arrow->SetActive(false);
  if (_PositionAnim.Alive()) SlideIn();
}

// Needs a live _PositionAnim, which SetAttribute checks. The value label stays hidden while the
// object slides in from 105 units to the right, and the finish handler shows it again.
void TowerAttributeInfo::SlideIn() {
  engine::TweenPosition* tween = _PositionAnim.Get();
  engine::GameObject& object = tween->Owner();
  if (!restPosition_) restPosition_ = object.LocalPosition();
  const engine::Vec3 rest = *restPosition_;
  if (engine::Label* value = _Number.Get()) value->Owner().SetActive(false);
  tween->from = rest + engine::Vec3(105.0f, 0.0f, 0.0f);
  tween->to = rest;
  tween->duration = 0.5f;
  tween->worldSpace = false;
  // Drops the handler of an earlier slide, so that only the one added below runs at the end.
  tween->ClearOnFinished();
  tween->ResetToBeginning();
  object.SetLocalPosition(tween->from);
  // The handler may run after the row is gone, so it looks the row up through a handle instead of
  // keeping this.
  engine::Handle<TowerAttributeInfo> self(this);
  tween->AddOnFinished(
      [self, rest] {
        TowerAttributeInfo* row = self.Get();
        if (row == nullptr) return;
        if (engine::TweenPosition* t = row->_PositionAnim.Get()) {
          t->ResetToBeginning();
          t->SetEnabled(false);
          // Set after the reset, so the object ends at its rest and not at the tween's start.
          t->Owner().SetLocalPosition(rest);
        }
        if (engine::Label* value = row->_Number.Get()) value->Owner().SetActive(true);
      },
      true);
  tween->SetEnabled(true);
  tween->PlayForward();
}

void TowerAttributeInfo::AttributeAnim(bool isForce) {
  // Forced calls count as well. From the initial 1, unforced calls pulse when the counter reaches
  // 6, 12 and so on, so the first comes at the fifth call.
  ++playTime;
  if (!isForce && playTime % 6 != 0) return;
  engine::GameObject* parent = _parent.Get();
  engine::TweenScale* scale =
      parent != nullptr ? parent->GetComponent<engine::TweenScale>() : nullptr;
  if (scale == nullptr) return;
  scale->SetEnabled(true);
  scale->ResetToBeginning();
  scale->PlayForward();
  if (engine::TweenAlpha* white = _WhiteAlphaAnim.Get()) {
    white->SetEnabled(true);
    white->ResetToBeginning();
    white->PlayForward();
    engine::Handle<TowerAttributeInfo> self(this);
    scale->AddOnFinished(
        [self] {
          TowerAttributeInfo* row = self.Get();
          if (row == nullptr) return;
          engine::GameObject* p = row->_parent.Get();
          if (auto* s = p != nullptr ? p->GetComponent<engine::TweenScale>() : nullptr) {
            s->ResetToBeginning();
            s->SetEnabled(false);
          }
          if (engine::TweenAlpha* w = row->_WhiteAlphaAnim.Get()) {
            w->ResetToBeginning();
            w->SetEnabled(false);
          }
        },
        true);
  }
}
