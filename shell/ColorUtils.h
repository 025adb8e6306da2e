#pragma once
// shell/ColorUtils.h — the fixed display colours: the unaffordable price and the eight colours
// of the floating damage labels. Four bytes each: red, green, blue, alpha.

#include <cstdint>

struct ColorUtils {
  struct Color32 {
    uint8_t r, g, b, a;
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
  };

  static constexpr Color32 NoEnoughGemColor{254, 57, 86, 255};
  static constexpr Color32 FuncDamageColor1{240, 158, 100, 255};
  static constexpr Color32 FuncDamageColor2{98, 219, 144, 255};
  static constexpr Color32 FuncDamageColor3{121, 209, 232, 255};
  static constexpr Color32 FuncDamageColor4{205, 138, 230, 255};
  static constexpr Color32 FuncDamageColor5{242, 123, 119, 255};
  static constexpr Color32 FuncDamageColor6{202, 136, 104, 255};
  static constexpr Color32 FuncDamageColor7{239, 128, 210, 255};
  static constexpr Color32 FuncDamageColor8{233, 221, 104, 255};
};
