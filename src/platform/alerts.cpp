#include "platform/alerts.h"

#include <string>

namespace quilmora::platform {

void ShowAlert(Platform& platform, std::string_view text, std::string_view caption, int kind) {
  MessageIcon icon = MessageIcon::Stop;
  AlertKind beep = AlertKind::Stop;
  if (kind == 1) {
    icon = MessageIcon::Information;
    beep = AlertKind::Information;
  } else if (kind == 2) {
    icon = MessageIcon::Exclamation;
    beep = AlertKind::Exclamation;
  }
  platform.AlertBeep(beep);
  platform.MessageBox(platform.ActiveWindow(), text, caption, icon, MessageButtons::Ok);
}

void ShowAlertWithName(Platform& platform, std::string_view prefix, std::string_view name,
                       std::string_view caption, int kind) {
  std::string text(prefix);
  text += name.substr(0, 80);
  if (text.size() > 100) text.resize(100);
  ShowAlert(platform, text, caption, kind);
}

}  // namespace quilmora::platform
