// The program's Italian guide cannot fall behind its menu: every item of the
// main window's menu is named in the guide.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/shell_window.h"

namespace quilmora {
namespace {

// The guide's text with its entities (the named ones it uses and numeric
// ones) turned into UTF-8 and its tags left out.
std::string GuideText() {
  std::ifstream in(std::string(QUILMORA_SOURCE_DIR) + "/docs/help/index.html", std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string html = buffer.str();
  static const std::map<std::string, std::string> kNamed = {
      {"agrave", "à"}, {"egrave", "è"}, {"eacute", "é"}, {"igrave", "ì"}, {"ograve", "ò"}, {"ugrave", "ù"},
      {"Egrave", "È"}, {"laquo", "«"},  {"raquo", "»"},  {"hellip", "…"}, {"nbsp", " "},  {"amp", "&"},
      {"quot", "\""},  {"lt", "<"},     {"gt", ">"},     {"rarr", "→"},   {"times", "×"}, {"minus", "−"},
  };
  std::string text;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      i = html.find('>', i);
      i = i == std::string::npos ? html.size() : i + 1;
    } else if (html[i] == '&' && html.find(';', i) != std::string::npos && html.find(';', i) - i < 10) {
      const std::size_t end = html.find(';', i);
      const std::string name = html.substr(i + 1, end - i - 1);
      if (auto named = kNamed.find(name); named != kNamed.end()) {
        text += named->second;
      } else if (!name.empty() && name[0] == '#') {
        const unsigned long code = std::stoul(name.substr(1 + (name.size() > 1 && name[1] == 'x')), nullptr,
                                              name.size() > 1 && name[1] == 'x' ? 16 : 10);
        text += code == 0xA0 ? ' ' : code < 0x80 ? static_cast<char>(code) : '?';
      } else {
        text += html.substr(i, end - i + 1);
      }
      i = end + 1;
    } else {
      // Runs of blanks and line ends read as one blank, as a browser shows them.
      const bool blank = html[i] == ' ' || html[i] == '\n' || html[i] == '\r' || html[i] == '\t';
      if (!blank || text.empty() || text.back() != ' ') text += blank ? ' ' : html[i];
      ++i;
    }
  }
  return text;
}

// A menu text as the user reads it: without its accelerator mark.
std::string Shown(const std::string& item) {
  std::string shown;
  for (char c : item) {
    if (c != '&') shown += c;
  }
  return shown;
}

TEST(GuideTest, EveryMenuItemIsNamedInTheGuide) {
  const std::string guide = GuideText();
  ASSERT_NE(guide.find("Proietta"), std::string::npos) << "the guide was not read";
  int items = 0;
  for (const auto& popup : MainMenu().popups) {
    EXPECT_NE(guide.find(Shown(popup.text)), std::string::npos) << Shown(popup.text) << " is not in the guide";
    for (const auto& item : popup.items) {
      if (item.separator()) continue;
      ++items;
      EXPECT_NE(guide.find(Shown(item.text)), std::string::npos) << Shown(item.text) << " is not in the guide";
    }
  }
  EXPECT_GT(items, 0);
}

}  // namespace
}  // namespace quilmora
