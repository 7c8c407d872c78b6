#pragma once

#include <string_view>

#include "platform/platform.h"

namespace quilmora::platform {

// An alert: the beep of its kind, then a modal box with one OK button owned by
// the active window. Kind 1 is information, 2 exclamation, any other stop.
void ShowAlert(Platform& platform, std::string_view text, std::string_view caption, int kind);
// The prefix, then the name cut to 80 characters, the whole cut to 100,
// then `detail` whole.
void ShowAlertWithName(Platform& platform, std::string_view prefix, std::string_view name,
                       std::string_view caption, int kind, std::string_view detail = {});

}  // namespace quilmora::platform
