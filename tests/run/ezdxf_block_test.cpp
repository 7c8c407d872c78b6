// Curve mode's blocks against ezdxf's own explosion of the same models
// (data/ezdxf_block_models.py, R12, R2000, R2018): nested, arrayed, scaled,
// mirrored, rotated blocks and blocks on walls, a DIMENSION, attributes, an
// undefined block, paper space, a 3DSOLID, MLINEs and HATCH boundaries of
// every kind. Each output loads in ezdxf
// and passes its audit, and every exploded edge's exact picture, sampled
// densely, lies within the tolerance of what is written on its layer in
// its colour (data/ezdxf_block_check.py).

#include <gtest/gtest.h>

#include <string>

#include "run_fixture.h"

namespace quilmora::testing {
namespace {

class EzdxfBlockTest : public EzdxfRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EzdxfBlockTest, ExplodedBlocksLieWithinTheToleranceOfTheirPicture) {
  ASSERT_NO_FATAL_FAILURE(WriteModel("ezdxf_block_models.py", GetParam()));
  state_.params.centre = {0, 0, 1.5L};
  state_.params.radius = 5;
  state_.curves.on = true;
  for (const ProjectionKind kind : {1, 4, 5, 8, 9, 12}) {
    const KindOutput output = RunKind(kind, "blocchi");
    const DxfRunSummary& summary = output.summary;
    EXPECT_EQ(summary.undefinedBlocks, 1);
    EXPECT_EQ(summary.hatches, std::string(GetParam()) == "R12" ? 0 : 2);
    EXPECT_TRUE(summary.leftOut.empty());
    std::string report;
    EXPECT_TRUE(Check("ezdxf_block_check.py", {output}, report, {.tolerance = summary.tolerance}))
        << "kind " << kind << "\n" << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, EzdxfBlockTest, ::testing::Values("R12", "R2000", "R2018"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quilmora::testing
