#pragma once
// screens/box/NoticeWindows.h — three small windows: the old-player compensation (window 36),
// a new tower (RewardView, window 7, with its NewTurretItem) and which tower a coloured enemy
// resists (NewMonsterView, window 21).
//
// The compensation box is written to the pending-reward journal when the window shows (so a game
// left before the tap credits it at the next start); the button opens it in the box window. Windows
// 7 and 21 shown without their payload close themselves. No flow of the game opens windows 7 and 21
// yet.

#include <memory>
#include <string>

#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/UIWindowBase.h"

struct OpenBoxModel;

class CompensationView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _OpenBtn;

  void ClickOpenBtn();

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  std::shared_ptr<OpenBoxModel> box_;
};

enum class RewardType : int { NewTurret = 0 };

struct RewardViewModel : BaseWindowContextData {
  ::RewardType RewardType = ::RewardType::NewTurret;
  int RewardNumber = 0;  // the tower type for NewTurret
  int RewardCount = 0;   // not read
};

class NewTurretItem : public ItemBase {
 public:
  static constexpr const char* TURRET_SPRITE_NAME = "Normal/";
  engine::Handle<engine::Sprite> _TurretSprite;
  engine::Handle<engine::Label> _TurretName;
  engine::Handle<engine::Label> _TUrretDes;

  // Types 1 to 4 have their texts; the others keep the laid-out ones.
  void UpdateNewTurretItem(int turretType);

 protected:
  void OnItemStart() override {}

 private:
  int m_turretType = 0;
};

class RewardView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::GameObject> _ConfirmBtn;
  engine::Handle<NewTurretItem> _NewTurretItem;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
};

struct NewMonsterViewModel : BaseWindowContextData {
  static constexpr const char* BLUE = "blue";
  static constexpr const char* GREEN = "green";
  static constexpr const char* VIOLET = "violet";
  static constexpr const char* RED = "red";
  std::string monsterStr;
};

class NewMonsterView : public WindowBase {
 public:
  engine::Handle<engine::Sprite> _TurretSprite;
  engine::Handle<engine::Sprite> _BulletSprite;
  engine::Handle<engine::Sprite> _EnemySprite;
  engine::Handle<engine::Label> _des;
  engine::Handle<engine::GameObject> _ConfirmBtn;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
};
