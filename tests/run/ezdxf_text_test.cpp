// Texts in curve mode against the exact picture: a model of texts
// (data/ezdxf_text_models.py: on the floor, rotated with a width factor,
// aligned, on the back wall, straight ahead, on a side wall, an ATTDEF, a
// SHAPE, an INSERT's ATTRIB, texts in blocks scaled unevenly, rotated and
// on a wall, and from R2000 on MTEXTs on the floor, on a wall with a
// direction and in a block) projected with every kind, deep and flat. Each
// text's height, width factor (an MTEXT's box width), rotation or direction,
// as ezdxf reads them, are those the closed form of the projection gives
// for short steps along the text's baseline and up direction at its
// insertion point (data/ezdxf_text_check.py).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_fixture.h"

namespace quilmora::testing {
namespace {

class EzdxfTextTest : public EzdxfRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EzdxfTextTest, TextsTakeThePicturesScaleAndDirectionWhereTheyStand) {
  ASSERT_NO_FATAL_FAILURE(WriteModel("ezdxf_text_models.py", GetParam()));
  state_.params.centre = {0, 0, 1.5L};
  state_.params.radius = 5;
  state_.curves.on = true;
  for (const bool flat : {false, true}) {
    state_.curves.flat = flat;
    std::vector<KindOutput> outputs;
    for (ProjectionKind kind = 1; kind <= 12; ++kind) {
      outputs.push_back(RunKind(kind, "testi"));
      EXPECT_TRUE(outputs.back().summary.leftOut.empty()) << "kind " << kind;
    }
    std::string report;
    EXPECT_TRUE(Check("ezdxf_text_check.py", outputs, report, {.flat = flat}))
        << (flat ? "flat\n" : "deep\n") << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, EzdxfTextTest, ::testing::Values("R12", "R2000", "R2018"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quilmora::testing
