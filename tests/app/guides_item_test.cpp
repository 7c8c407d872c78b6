// The perspective guides on the desktop: the check item "Guide prospettiche"
// switches them, is remembered and restored at the next start, and a curve
// run (the preview's as the projection's) then draws them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/curve_mode.h"
#include "app/desktop_picture.h"
#include "app/shell_texts.h"
#include "shell_fixture.h"

namespace quilmora::testing {
namespace {

class GuidesItemTest : public ShellTest {};

TEST_F(GuidesItemTest, TheCheckItemSwitchesIsRememberedAndRestored) {
  EXPECT_FALSE(state_.curves.guides);
  shell_.OnCommand(kCommandGuides);
  EXPECT_TRUE(state_.curves.guides);
  EXPECT_TRUE(platform_.MenuChecked(kCommandGuides));
  shell_.OnCommand(kCommandGuides);
  EXPECT_FALSE(state_.curves.guides);
  EXPECT_EQ(platform_.journal(), (std::vector<std::string>{"menu-check 120 on", "setting curve/guide=1",
                                                           "menu-check 120 off", "setting curve/guide=0"}));
  for (const auto& [text, on] : {std::pair{"1", true}, std::pair{"0", false}, std::pair{"si", false}}) {
    platform::ScriptedPlatform next;
    next.settings = {{kGuidesSetting, text}};
    WorkingState state;
    ShellWindow shell(state, next);
    shell.Create();
    EXPECT_EQ(state.curves.guides, on) << text;
    EXPECT_EQ(next.MenuChecked(kCommandGuides), on) << text;
  }
}

// The preview in curve mode draws the guides as soon as they are switched
// on, their layers beneath the model's.
TEST_F(GuidesItemTest, ThePreviewDrawsTheGuidesOnceSwitchedOn) {
  const std::string input = Put("linee.dxf",
                 "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  8\r\nA\r\n 10\r\n-1.0\r\n 20\r\n5.0\r\n"
                 " 30\r\n0.0\r\n 11\r\n1.0\r\n 21\r\n5.0\r\n 31\r\n0.0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  platform::ScriptedPlatform platform;
  DesktopPicture picture(platform);
  CurveSettings curves;
  curves.on = true;
  const ProjectionParams params{{0, 0, 0}, 1, 2};
  const auto guideLayers = [&] {
    int guides = 0;
    if (platform.pictures().empty()) return -1;
    for (const picture::PictureLayer& layer : platform.pictures().back().list->layers()) {
      if (layer.name.rfind("GUIDE-", 0) == 0) {
        ++guides;
        EXPECT_TRUE(layer.beneath) << layer.name;
      } else {
        EXPECT_FALSE(layer.beneath) << layer.name;
      }
    }
    return guides;
  };
  picture.Preview(input, params, curves);
  EXPECT_EQ(guideLayers(), 0);
  curves.guides = true;
  picture.Preview(input, params, curves);
  EXPECT_EQ(guideLayers(), 5);
}

}  // namespace
}  // namespace quilmora::testing
