#pragma once
// shell/UIResourceDefine.h — every window id and the table from id to layout resource.
//
// The table is also the list of ids the window manager may show: the 38 ids 1 to 38, in order.
// Layouts load from UIPrefabPath plus the table's name (all named like their id but window 26,
// whose layout is "PropCardLevelUpView"). Invaild (0) has no layout and is never managed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class WindowID {
  Invaild = 0,
  Loading = 1,
  MainView = 2,
  TurretCardView = 3,
  OpenBoxView = 4,
  GMView = 5,
  TurretCardInfoView = 6,
  RewardView = 7,
  OfflineView = 8,
  BossToastView = 9,
  LevelToastView = 10,
  FreeBonusView = 11,
  GuideView = 12,
  BuilderLevelUpView = 13,
  ToastView = 14,
  MapView = 15,
  SpeedUpView = 16,
  MoneyUpView = 17,
  DebugView = 18,
  SplashView = 19,
  BossCutView = 20,
  NewMonsterView = 21,
  LoadingView = 22,
  FeedbackView = 23,
  SettingView = 24,
  ShopView = 25,
  CardLevelUpView = 26,
  SpecialDealView = 27,
  ShopBoxInfoView = 28,
  ShopBrushInfoView = 29,
  ReplaceCardView = 30,
  UnlockTurretView = 31,
  RecommendCardsView = 32,
  ReplaceConfirmView = 33,
  FuncCardInfoView = 34,
  CollectParticleView = 35,
  CompensationView = 36,
  UnlockAttributeCardView = 37,
  AttributeCardView = 38,
};

// The member name; a value without a member prints as its number.
std::string ToString(WindowID id);
template <typename E>
std::optional<E> Parse(std::string_view text);
template <>
std::optional<WindowID> Parse<WindowID>(std::string_view text);

class UIResourceDefine {
 public:
  static constexpr std::string_view UIPrefabPath = "UIPrefab/";

  // The layout name of a managed id; nullopt for Invaild and values outside the table.
  static std::optional<std::string_view> PrefabName(WindowID id);
  // "UIPrefab/" plus the layout name; nullopt when the id has none.
  static std::optional<std::string> PrefabPath(WindowID id);
  // The table's ids in its order (the manager's managed ids).
  static const std::vector<WindowID>& WindowIds();
};
