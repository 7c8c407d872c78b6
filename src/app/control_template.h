#pragma once

#include <string>

#include "platform/platform.h"

namespace quilmora {

// One control of a dialog template. Buttons and edit fields take the focus
// with Tab; nothing else does.
inline platform::ControlTemplate MakeControl(int id, platform::ControlKind kind, std::string text, int x, int y,
                                             int width, int height) {
  using platform::ControlKind;
  platform::ControlTemplate control;
  control.id = id;
  control.kind = kind;
  control.text = std::move(text);
  control.x = x;
  control.y = y;
  control.width = width;
  control.height = height;
  control.tabStop = kind == ControlKind::DefaultButton || kind == ControlKind::Button || kind == ControlKind::EditField;
  return control;
}

}  // namespace quilmora
