// Waves: the spawner's schedule, children of skills, restarts and the one result of a wave.

#include "tests/battle/battle2_fixture.h"

namespace battle2_test {
namespace {

TEST_F(Battle2Test, LevelOneWaveComesFiveSecondsAfterTheStartOnTheMiddleTrack) {
  MakeSpawner();
  Seconds(4.9);
  EXPECT_TRUE(Enemys().empty());
  Seconds(0.2);
  ASSERT_EQ(Enemys().size(), 6u);
  EXPECT_EQ(Count(MessageName::CreateEnemy), 6);
  EXPECT_EQ(Enemys()[0]->Name(), "Order_Middle/1");
  EXPECT_EQ(Enemys()[5]->Name(), "Order_Middle/6");
  // The first walks at once, the second waits its 1.8 s on the first point.
  const engine::Vec3 start = TrackTransform::TrackPathMiddle.front();
  Seconds(1.0);
  EXPECT_NE(Enemys()[0]->Position(), start);
  EXPECT_EQ(Enemys()[1]->Position(), start);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
}  // namespace battle2_test
