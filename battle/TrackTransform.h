#pragma once
// battle/TrackTransform.h — the three enemy tracks of the chapter on show, in world space.
//
// InitPath builds them when a wave spawner is made: it adds the "TrackNode" item layout under the
// given object and turns each of the chapter's three track assets ("Config/Track/<chapter>/
// Order_Middle|Order_1|Order_2", a `pathPointList` of points in the node's local space) into world
// points, multiplied by the UI root's x scale. A missing or broken asset is logged; its track
// then follows the middle track (or stays empty when the middle one is missing too).
// It also paints a plain road along the middle track under the enemies (there is no background
// art). GetTrackPath: 2 the right track, 1 the left one, every other value the middle one.
// Not here: walking (EnemyItem).

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine {
class GameObject;
}

using TrackPath = std::vector<engine::Vec3>;

// One track asset: points in the local space of the track node.
struct PathPointListModel {
  std::vector<engine::Vec3> pathPointList;
  // {"pathPointList": [[x, y], [x, y, z], {"x":..,"y":..,"z":..}, ...]}; nullopt when malformed.
  static std::optional<PathPointListModel> FromJson(const nlohmann::ordered_json& json);
};

class TrackTransform {
 public:
  static TrackPath TrackPathMiddle;
  static TrackPath TrackPathLeft;
  static TrackPath TrackPathRight;

  static void InitPath(engine::GameObject* trackParent);
  static const TrackPath& GetTrackPath(int order);

 private:
  static void PaintRoad(engine::GameObject& trackParent);
};
