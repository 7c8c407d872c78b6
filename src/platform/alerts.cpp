#include "platform/alerts.h"

#include <string>

namespace quilmora::platform {
namespace {

// The length in bytes of the first `count` characters of a UTF-8 text, never
// ending inside a character. A byte that does not begin a well-formed
// sequence counts as one character of its own, so a name in another encoding
// is still cut, byte by byte.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t characters = 0; characters < count && at < text.size(); ++characters) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    if (at + length > text.size()) length = 1;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
        length = 1;
        break;
      }
    }
    at += length;
  }
  return at;
}

}  // namespace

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
                       std::string_view caption, int kind, std::string_view detail) {
  std::string text(prefix);
  text += name.substr(0, Utf8PrefixLength(name, 80));
  text.resize(Utf8PrefixLength(text, 100));
  text += detail;
  ShowAlert(platform, text, caption, kind);
}

}  // namespace quilmora::platform
