#pragma once
// engine/utf8.h — telling well-formed UTF-8 text from other bytes.
//
// Offers: the length of the UTF-8 sequence at a byte offset, and whether a whole text is UTF-8.
// Overlong forms, surrogates and values past U+10FFFF do not count as text.

#include <cstddef>
#include <string_view>

namespace engine {

// Length of the valid UTF-8 sequence starting at byte `i` of `s` (1 to 4), 0 when the bytes
// there are not one. `i` must be below `s.size()`.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i);

// Whether every byte of `s` belongs to a valid UTF-8 sequence.
bool IsUtf8(std::string_view s);

}  // namespace engine
