// Curve mode's counts as a user of a CAD program counts the same models:
// the entities read and written are those ezdxf finds in model space and
// the active paper space of the input and of the output (a POLYLINE with
// its vertices and SEQEND one, an INSERT with its attributes one), for the
// room of the examples, the house, models with POLYLINEs, meshes and an
// INSERT with an attribute, and models of blocks exploded, hatches, paper
// space and copied entities (data/ezdxf_count.py).

#include <gtest/gtest.h>

#include <ostream>
#include <optional>
#include <utility>
#include <string>

#include "run_fixture.h"

namespace quilmora::testing {
namespace {

struct CountCase {
  const char* name;
  const char* model;    // "stanza" or "casa" of the examples, or a script of the test data
  const char* version;  // for a script
  ProjectionKind kind;
  Point3 centre;
  Real radius;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class EzdxfCountTest : public EzdxfRunTest, public ::testing::WithParamInterface<CountCase> {
 protected:
  // The counts data/ezdxf_count.py gives for the input and the output, in
  // that order (-1 for one it does not give).
  std::pair<std::int64_t, std::int64_t> EzdxfCounts() {
    std::string out;
    EXPECT_TRUE(Python("ezdxf_count.py", "'" + inputPath_ + "' '" + outputPath_ + "'", out)) << out;
    const auto count = [&out](const std::string& path) {
      const std::optional<std::string> answer = Answer(out, path);
      return answer ? std::stoll(*answer) : std::int64_t{-1};
    };
    return {count(inputPath_), count(outputPath_)};
  }
};

TEST_P(EzdxfCountTest, EntitiesReadAndWrittenAreThoseACadProgramCounts) {
  const CountCase& c = GetParam();
  const std::string model = c.model;
  if (model == "stanza" || model == "casa") {
    UseExample(model);
  } else {
    const std::string form = model == "ezdxf_models.py" ? " lf" : "";
    ASSERT_NO_FATAL_FAILURE(WriteModel(model, c.version + form));
  }
  state_.params.kind = c.kind;
  state_.params.centre = c.centre;
  state_.params.radius = c.radius;
  state_.curves.on = true;
  const DxfRunSummary summary = Run();
  const auto [read, written] = EzdxfCounts();
  EXPECT_EQ(summary.entities, read) << "entities read";
  EXPECT_EQ(summary.entitiesWritten, written) << "entities written";
  EXPECT_GT(summary.verticesWritten, summary.entitiesWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Models, EzdxfCountTest,
    ::testing::Values(
        // The room about the eye of its demo: LINEs cut into POLYLINEs,
        // faces into grids, chairs exploded, some lines behind the eye.
        CountCase{"RoomKind5", "stanza", "", 5, {0, 0, 1.6L}, 5},
        CountCase{"RoomKind1", "stanza", "", 1, {0, 0, 1.6L}, 5},
        CountCase{"RoomKind11", "stanza", "", 11, {0, 0, 1.6L}, 5},
        CountCase{"HouseKind9", "casa", "", 9, {0, -20, 1.5L}, 7},
        // POLYLINEs, a polygon and a polyface mesh, an INSERT with an
        // attribute, long texts; the eye among them.
        CountCase{"PolylinesR12", "ezdxf_models.py", "R12", 4, {1, 7, 1}, 7},
        CountCase{"PolylinesR2000", "ezdxf_models.py", "R2000", 8, {1, 7, 1}, 7},
        // Blocks nested and arrayed, an undefined block copied, a DIMENSION,
        // MLINEs, HATCHes, a 3DSOLID copied, a line of paper space.
        CountCase{"BlocksR12", "ezdxf_block_models.py", "R12", 5, {0, 0, 1.5L}, 5},
        CountCase{"BlocksR2000", "ezdxf_block_models.py", "R2000", 5, {0, 0, 1.5L}, 5},
        CountCase{"BlocksR2018", "ezdxf_block_models.py", "R2018", 12, {0, 0, 1.5L}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora::testing
