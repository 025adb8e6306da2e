#pragma once
// screens/cards/CardParts.h — the parts every card screen shares: the card body (title, level and
// card-count bar), the level stars, the card's action button, the button shine and one attribute
// row of the info windows.
//
// Plain components set up by their layouts; the screens fill them on each refresh. They read no
// data themselves and send nothing. Absent references are skipped, so a layout may leave out
// what it does not draw.

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/render/draw.h"
#include "engine/ui/animation.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"

// The upper part of a card: title, level, "count/cost" and the bar.
class CardBody : public engine::Component {
 public:
  engine::Handle<engine::Label> _Title;
  engine::Handle<engine::Label> _LevelLabel;
  engine::Handle<engine::Label> _CardNumber;
  engine::Handle<engine::Sprite> _SliderSprite;
  engine::Handle<engine::GameObject> _SliderFull;
  engine::Handle<engine::Sprite> _SliderArrow;

  // costCard is the next level's card cost (ignored at the top level).
  void SetCardBody(const std::string& title, int level, bool isMaxLevel, int costCard,
                   int cardNumber);
};

// The level stars of a card.
class CardItemStarsMgr : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> _Stars;

  // Star i shows when i < level; on a list card the shown stars are centred on one row.
  void UpdateStarsActive(int level, bool isCardItem);
};

// The action button of a card. Every screen shows its info face; what a click does is the
// screen's.
class UpgradeBtn : public engine::Component {
 public:
  engine::Color _EnoughColor;
  engine::Color _NotEnoughColor;
  engine::Handle<engine::Sprite> _BtnSprite;
  engine::Handle<engine::GameObject> _Upgrade;
  engine::Handle<engine::Label> _CostCurrency;
  engine::Handle<engine::Label> _CostCurrency_Gray;
  engine::Handle<engine::Label> _Max;
  engine::Handle<engine::GameObject> _Info;
  engine::Handle<engine::Label> _UpgradeLabel;
  engine::Handle<engine::Label> _InfoLabel;

  void SetBtnState(bool isInfo, bool isCurrencyEnough, const std::string& costCurrency,
                   bool isMaxLevel);
};

// A shine sliding across a button's texture, one step per fixed step.
class CardItemBtnUVAnim : public engine::Component {
 public:
  engine::Handle<engine::Texture> _Tex;
  float mUvStart = 1.0f;
  float mUvSpeed = -0.05f;
  float mUvXMax = -2.0f;
  float mUvAdd = 0.0f;

 protected:
  void FixedUpdate() override;
};

// One attribute row of the tower info windows: background, title, icon and value, with an
// optional slide-in of the value and a pulse.
class TowerAttributeInfo : public engine::Component {
 public:
  static constexpr int MAX_NUM = 999999;
  static constexpr int ADD_TIMES = 20;

  engine::Handle<engine::Sprite> _InfoBg;
  engine::Handle<engine::Label> _Title;
  engine::Handle<engine::Label> _Number;
  engine::Handle<engine::Sprite> _Icon;
  engine::Handle<engine::GameObject> _parent;
  engine::Handle<engine::TweenAlpha> _WhiteAlphaAnim;
  engine::Handle<engine::TweenPosition> _PositionAnim;
  engine::Handle<engine::GameObject> _ArrowLight;

  float time = 0.02f;
  int playTime = 1;

  // With isUpgrade false the value reads number + " " + u; upgradeNumber and isNegative are then
  // unused.
  void SetAttribute(bool isUpgrade, const std::string& title, const std::string& iconName,
                    const std::string& number, const std::string& upgradeNumber, bool isLong,
                    bool isNegative, const std::string& u);
  // Pulses the row: at once when forced, else on every sixth call.
  void AttributeAnim(bool isForce);

 private:
  void SlideIn();
  // Where the sliding object rests; kept from the first slide so that a slide started during
  // another never leaves the row displaced.
  std::optional<engine::Vec3> restPosition_;
};
