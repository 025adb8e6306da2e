#include "battle/TrackTransform.h"

#include <cmath>
#include <string>

#include "data/managers/InstanceDataManager.h"
#include "data/tables/TableEnums.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"
#include "shell/Debugger.h"
#include "shell/PoolManager.h"

TrackPath TrackTransform::TrackPathMiddle;
TrackPath TrackTransform::TrackPathLeft;
TrackPath TrackTransform::TrackPathRight;

std::optional<PathPointListModel> PathPointListModel::FromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object() || !json.contains("pathPointList") || !json["pathPointList"].is_array()) {
    return std::nullopt;
  }
  PathPointListModel model;
  for (const auto& p : json["pathPointList"]) {
    engine::Vec3 v;
    if (p.is_array() && (p.size() == 2 || p.size() == 3) && p[0].is_number() && p[1].is_number()) {
      v.x = p[0].get<float>();
      v.y = p[1].get<float>();
      if (p.size() == 3 && p[2].is_number()) v.z = p[2].get<float>();
    } else if (p.is_object() && p.contains("x") && p.contains("y") && p["x"].is_number() &&
               p["y"].is_number()) {
      v.x = p["x"].get<float>();
      v.y = p["y"].get<float>();
      if (p.contains("z") && p["z"].is_number()) v.z = p["z"].get<float>();
    } else {
      return std::nullopt;
    }
    model.pathPointList.push_back(v);
  }
  return model;
}

void TrackTransform::InitPath(engine::GameObject* trackParent) {
  TrackPathMiddle.clear();
  TrackPathLeft.clear();
  TrackPathRight.clear();
  if (InstanceDataManager::Instance().ChapterDataManager() == nullptr) {
    // A battle screen shown before any level is entered has no chapter and so no tracks.
    engine::Log::Warning("tracks: no chapter is being played; the tracks stay empty");
    return;
  }
  engine::GameObject* node = nullptr;
  if (trackParent != nullptr) {
    if (LayoutAsset layout = PoolManager::Instance().LoadPrefab("TrackNode", true)) {
      node = engine::Layouts::Instantiate(*layout, trackParent, "TrackNode");
    }
  }
  float rootScale = 1.0f;
  if (engine::GameObject* root = engine::Engine::Current().Find("UIRoot")) {
    rootScale = root->LossyScale().x;
  }
  TrackPath* tracks[3] = {&TrackPathMiddle, &TrackPathLeft, &TrackPathRight};
  bool loaded[3] = {false, false, false};
  for (int order = 0; order < 3; ++order) {
    tracks[order]->clear();
    const std::string name = ToString(static_cast<EnemyOrder>(order));
    auto json = PoolManager::Instance().LoadPathPosConfig(name);
    std::optional<PathPointListModel> model;
    if (json) model = PathPointListModel::FromJson(*json);
    if (!model || model->pathPointList.empty()) {
      Utils::Debugger::LogError("track " + name + " of the chapter is missing or malformed");
      continue;
    }
    for (const engine::Vec3& p : model->pathPointList) {
      engine::Vec3 world = node != nullptr ? node->TransformPoint(p) : p;
      tracks[order]->push_back(world * rootScale);
    }
    loaded[order] = true;
  }
  for (int order = 1; order < 3; ++order) {
    if (!loaded[order]) *tracks[order] = TrackPathMiddle;
  }
  if (trackParent != nullptr) PaintRoad(*trackParent);
}

void TrackTransform::PaintRoad(engine::GameObject& trackParent) {
  // Stand-in for the road of the background art: one band per leg of the middle track, wide
  // enough for the side tracks, drawn under the enemies.
  constexpr float kRoadWidth = 260.0f;
  engine::Engine& engine = engine::Engine::Current();
  engine::GameObject* road = engine.CreateObject("Road", &trackParent);
  const engine::Affine toLocal = trackParent.WorldToLocal();
  for (std::size_t i = 1; i < TrackPathMiddle.size(); ++i) {
    const engine::Vec3 a = toLocal.TransformPoint(TrackPathMiddle[i - 1]);
    const engine::Vec3 b = toLocal.TransformPoint(TrackPathMiddle[i]);
    engine::GameObject* leg = engine.CreateObject("Leg" + std::to_string(i), road);
    leg->SetLocalPosition((a + b) * 0.5f);
    auto* band = leg->AddComponent<engine::Sprite>();
    band->spriteName = "";
    band->color = engine::Color{0.29f, 0.23f, 0.36f, 1.0f};
    band->width = std::abs(b.x - a.x) + kRoadWidth;
    band->height = std::abs(b.y - a.y) + kRoadWidth;
    band->depth = 1;
  }
}

const TrackPath& TrackTransform::GetTrackPath(int order) {
  if (order == 2) return TrackPathRight;
  if (order == 1) return TrackPathLeft;
  return TrackPathMiddle;
}
