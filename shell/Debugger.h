#pragma once
// shell/Debugger.h — the game's error log and its fixed texts.
//
// `Utils::Debugger::LogError` writes one error line to the engine's log (engine/log.h); it never
// stops or throws. `TagConst` holds the object tags that drag-and-drop and the tutorial look
// for, `ToastConst` the English texts of the toasts that refuse a player's action.

#include <string>
#include <string_view>
#include <type_traits>

namespace Utils {

class Debugger {
 public:
  static void LogError(std::string_view message);
  static void LogError(const char* message) { LogError(std::string_view(message ? message : "")); }
  static void LogError(const std::string& message) { LogError(std::string_view(message)); }
  // Numbers are written in the invariant form (std::to_string is locale-free for integers).
  template <typename T>
  requires std::is_integral_v<T>
  static void LogError(T value) { LogError(std::string_view(std::to_string(value))); }
};

}  // namespace Utils

struct TagConst {
  static constexpr std::string_view TOWER = "Tower";
  static constexpr std::string_view CELL = "Cell";
  static constexpr std::string_view ENEMY = "Enemy";
  static constexpr std::string_view TRASH = "Trash";
  static constexpr std::string_view GUIDE_POS = "GudiePos";
  static constexpr std::string_view IN_PLAY_TOWER = "InPlayTower";
};

struct ToastConst {
  static constexpr std::string_view NO_MONEY_BUY_TOWER = "No enough money.";
  static constexpr std::string_view NO_POSITION = "No enough position.";
  static constexpr std::string_view NO_ENOUGH_DIAMOND = "No enough diamonds.";
};
