/*
 * Reads the attribute card id of an unlock notice from text.
 */
#include "screens/UnlockViewModels.h"

#include <charconv>

UnlockAttributeCardViewModel::UnlockAttributeCardViewModel(std::string_view id) {
  int value = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
  // With "12a" parsing stops at "a", so 0 stays.
  if (error == std::errc{} && end == id.data() + id.size()) AttributeCardID = value;
}
