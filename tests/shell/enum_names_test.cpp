// The shell's stored and sent names: each member's name reads back as that member, a value
// without a member prints as its number, and the names saved files and layouts rely on keep
// their spelling.

#include <gtest/gtest.h>

#include <string>

#include "shell/AudioName.h"
#include "shell/UIResourceDefine.h"
#include "shell/UIWindowDefine.h"
#include "tests/engine/enum_round_trip.h"

namespace {

TEST(ShellEnumNames, NamesReadBackAsTheirMembers) {
  ExpectNamesRoundTrip<AudioName>(-1, 17);
  ExpectNamesRoundTrip<WindowID>(-1, 40);
  ExpectNamesRoundTrip<UIWindowType>(-1, 4);
  ExpectNamesRoundTrip<UIWindowColliderMode>(-1, 4);
}

TEST(ShellEnumNames, StoredSpellingsStay) {
  EXPECT_EQ(ToString(AudioName::BGM_Normal), "BGM_Normal");
  EXPECT_EQ(ToString(AudioName::Vectory), "Vectory");
  EXPECT_EQ(ToString(AudioName::Defeated), "Defeated");
  EXPECT_EQ(ToString(static_cast<AudioName>(16)), "16");
  EXPECT_EQ(ToString(WindowID::Invaild), "Invaild");
  EXPECT_EQ(ToString(WindowID::AttributeCardView), "AttributeCardView");
  EXPECT_EQ(ToString(static_cast<WindowID>(39)), "39");
  EXPECT_EQ(ToString(UIWindowType::PopUp), "PopUp");
  EXPECT_EQ(ToString(UIWindowColliderMode::WithBg), "WithBg");
}

TEST(ShellEnumNames, LayoutsFollowTheWindowNames) {
  EXPECT_FALSE(UIResourceDefine::PrefabName(WindowID::Invaild).has_value());
  EXPECT_FALSE(UIResourceDefine::PrefabName(static_cast<WindowID>(39)).has_value());
  EXPECT_FALSE(UIResourceDefine::PrefabName(static_cast<WindowID>(-1)).has_value());
  EXPECT_EQ(UIResourceDefine::PrefabPath(WindowID::CardLevelUpView),
            "UIPrefab/PropCardLevelUpView");
  EXPECT_EQ(UIResourceDefine::PrefabPath(WindowID::MainView), "UIPrefab/MainView");
  const auto& ids = UIResourceDefine::WindowIds();
  ASSERT_EQ(ids.size(), 38u);
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(static_cast<int>(ids[i]), int(i) + 1);
}

}  // namespace
