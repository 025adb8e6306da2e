#include "battle/TrackTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/managers/InstanceDataManager.h"
#include "data/tables/TableEnums.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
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

namespace {

// A point of a track as a fraction of the screen (the ground's box).
engine::ArtPoint ScreenFraction(const engine::Vec3& world) {
  const engine::Vec3 s = engine::Screen::WorldToScreen(world);
  return {s.x / engine::kScreenWidth, s.y / engine::kScreenHeight};
}

// The distance in screen units from a screen point to the nearest track.
float DistanceToTracks(float x, float y, const TrackPath* const (&tracks)[3]) {
  float best = 1e9f;
  for (const TrackPath* track : tracks) {
    for (std::size_t i = 1; i < track->size(); ++i) {
      const engine::Vec3 a = engine::Screen::WorldToScreen((*track)[i - 1]);
      const engine::Vec3 b = engine::Screen::WorldToScreen((*track)[i]);
      const float vx = b.x - a.x, vy = b.y - a.y;
      const float len2 = vx * vx + vy * vy;
      const float t =
          len2 > 0 ? std::clamp(((x - a.x) * vx + (y - a.y) * vy) / len2, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, std::hypot(x - (a.x + vx * t), y - (a.y + vy * t)));
    }
  }
  return best;
}

// Grass with darker patches, a few trees and stones off the roads, and one dirt road along each
// track. Made once per set of tracks: the renderer rasterises it once into a texture.
engine::PicturePtr GroundPicture(const TrackPath* const (&tracks)[3]) {
  using engine::ArtLayer;
  auto picture = std::make_shared<engine::ArtPicture>();
  picture->name = "battle ground";
  ArtLayer grass;
  grass.fill = engine::Color::FromRgb24(0x6DB85A);
  grass.fill2 = engine::Color::FromRgb24(0x3F8A43);
  picture->layers.push_back(grass);
  // Fixed scatter (a small linear congruential sequence), so every battle looks the same.
  std::uint32_t seed = 12345u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 36; ++i) {
    ArtLayer patch;
    patch.shape = engine::ArtShape::Ellipse;
    patch.fill = engine::Color::FromRgb24(i % 3 ? 0x5AA24C : 0x7CC466, 0.55f);
    patch.scale = 0.05f + 0.05f * next();
    patch.offset = {next() - 0.5f, next() - 0.5f};
    picture->layers.push_back(patch);
  }
  static constexpr const char* kScenery[] = {"\xF0\x9F\x8C\xB3", "\xF0\x9F\x8C\xB2",
                                             "\xF0\x9F\xAA\xA8", "\xF0\x9F\x8C\xBC"};
  for (int i = 0, placed = 0; i < 200 && placed < 14; ++i) {
    const float fx = 0.06f + 0.88f * next(), fy = 0.12f + 0.7f * next();
    if (DistanceToTracks(fx * engine::kScreenWidth, fy * engine::kScreenHeight, tracks) < 150.0f) {
      continue;
    }
    ArtLayer tree;
    tree.kind = ArtLayer::Kind::Emoji;
    tree.text = kScenery[placed % 4];
    tree.scale = 0.05f + 0.02f * next();
    tree.offset = {fx - 0.5f, fy - 0.5f};
    tree.tint = engine::Color{1.0f, 1.0f, 1.0f, 0.85f};
    picture->layers.push_back(tree);
    ++placed;
  }
  // Every road's edge before any road's fill: where roads meet or cross, one road's fill covers
  // the other's edge and they run on as one road, with no seam.
  // Wider than the lanes lie apart, so side-by-side lanes make one road.
  const float width = 110.0f / engine::kScreenWidth, edge = 8.0f / engine::kScreenWidth;
  for (const bool fill : {false, true}) {
    for (const TrackPath* track : tracks) {
      if (track->size() < 2) continue;
      ArtLayer road;
      road.kind = ArtLayer::Kind::Path;
      for (const engine::Vec3& p : *track) road.points.push_back(ScreenFraction(p));
      road.fill = engine::Color::FromRgb24(fill ? 0xC9A46A : 0x8A6A3E);
      road.width = fill ? width : width + 2 * edge;
      picture->layers.push_back(road);
    }
  }
  return picture;
}

}  // namespace

void TrackTransform::PaintRoad(engine::GameObject& trackParent) {
  // The ground under the enemies: one full-screen picture made from the tracks, kept while the
  // tracks stay the same (levels of a chapter share them).
  static std::vector<engine::Vec3> paintedFor;
  static engine::PicturePtr ground;
  const TrackPath* const tracks[3] = {&TrackPathMiddle, &TrackPathLeft, &TrackPathRight};
  std::vector<engine::Vec3> key;
  for (const TrackPath* track : tracks) key.insert(key.end(), track->begin(), track->end());
  if (!ground || key != paintedFor) {
    ground = GroundPicture(tracks);
    paintedFor = key;
  }
  engine::Engine& engine = engine::Engine::Current();
  engine::GameObject* road = engine.CreateObject("Road", &trackParent);
  const engine::Affine toLocal = trackParent.WorldToLocal();
  const engine::Vec3 topLeft = toLocal.TransformPoint(engine::Screen::ScreenToWorld(0.0f, 0.0f));
  const engine::Vec3 bottomRight = toLocal.TransformPoint(
      engine::Screen::ScreenToWorld(engine::kScreenWidth, engine::kScreenHeight));
  road->SetLocalPosition((topLeft + bottomRight) * 0.5f);
  auto* sprite = road->AddComponent<engine::Sprite>();
  sprite->picture = ground;
  sprite->width = std::abs(bottomRight.x - topLeft.x);
  sprite->height = std::abs(bottomRight.y - topLeft.y);
  sprite->depth = 1;
}

const TrackPath& TrackTransform::GetTrackPath(int order) {
  if (order == 2) return TrackPathRight;
  if (order == 1) return TrackPathLeft;
  return TrackPathMiddle;
}
