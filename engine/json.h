#pragma once
// engine/json.h — parsing untrusted JSON text.
//
// Offers: ParseJson, which bounds the text's size and nesting depth and never throws: text that is
// too big, too deep or not JSON gives std::nullopt. Member order is kept (ordered_json).
// Not here: logging (callers know what the text was and say so), writing JSON (use dump()).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace engine {

std::optional<nlohmann::ordered_json> ParseJson(std::string_view text,
                                                std::size_t maxBytes = 1 << 20, int maxDepth = 64);

}  // namespace engine
