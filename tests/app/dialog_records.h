#pragma once

// Transfer records as the user leaves them in the two parameter dialogs.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/platform.h"

namespace quilmora::testing {

// The kind dialog with the buttons of `selected` on.
inline platform::TransferRecord KindButtons(std::initializer_list<int> selected) {
  platform::TransferRecord record(12, std::int16_t{0});
  for (int kind : selected) record[kind - 1] = std::int16_t{1};
  return record;
}

// The centre-and-radius dialog with the four fields as typed.
inline platform::TransferRecord Fields(std::string x, std::string y, std::string z, std::string radius) {
  return {std::move(x), std::move(y), std::move(z), std::move(radius)};
}

}  // namespace quilmora::testing
