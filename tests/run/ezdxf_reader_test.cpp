// Models written by another program (Debian's python3-ezdxf), in every form
// a CAD program may leave them, projected with each of the twelve kinds and
// checked by an independent reader: the outputs load in ezdxf with the same
// entities and attributes, every line other than a 3D coordinate is the
// input's own, and every 3D coordinate equals the closed form of the
// projection computed in Python (data/ezdxf_check.py); 2D groups are copied
// through unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace quilmora::testing {
namespace {

struct ModelCase {
  const char* name;
  const char* version;  // an ezdxf DXF version, or "sample" for examples/casa.dxf
  const char* form;     // how its lines are written (data/ezdxf_models.py)
};
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class EzdxfReaderTest : public EzdxfRunTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(EzdxfReaderTest, EveryKindMovesEveryPointAndKeepsEveryOtherTag) {
  const ModelCase& c = GetParam();
  if (std::string(c.version) == "sample") {
    UseExample("casa");
  } else {
    ASSERT_NO_FATAL_FAILURE(WriteModel("ezdxf_models.py", std::string(c.version) + " " + c.form));
  }
  ASSERT_FALSE(inputContent_.empty());

  // Every point of the models lies in front of the centre.
  state_.params.centre = {1, -20, 1.5L};
  state_.params.radius = 7;
  std::vector<KindOutput> outputs;
  std::int64_t points3d = -1;
  for (ProjectionKind kind = 1; kind <= 12; ++kind) {
    outputs.push_back(RunKind(kind, "uscita"));
    const DxfRunSummary& summary = outputs.back().summary;
    if (points3d < 0) points3d = summary.pointCount - summary.notTransformed;
    EXPECT_EQ(summary.pointCount - summary.notTransformed, points3d) << "kind " << kind;
  }
  std::string report;
  EXPECT_TRUE(Check("ezdxf_check.py", outputs, report)) << report;
  EXPECT_EQ(Answer(report, "points"), std::to_string(points3d))
      << "the reader's 3D groups are the run's transformed points\n" << report;
  EXPECT_GT(points3d, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Models, EzdxfReaderTest,
    ::testing::Values(ModelCase{"SampleModel", "sample", ""}, ModelCase{"R12", "R12", "lf"},
                      ModelCase{"R2000", "R2000", "lf"}, ModelCase{"R2018Utf8", "R2018", "lf"},
                      ModelCase{"R12CrLf", "R12", "crlf"}, ModelCase{"R2000CrOnly", "R2000", "cr"},
                      ModelCase{"R2018CodesWithoutBlanks", "R2018", "bare_codes"},
                      ModelCase{"R12TrailingBlanks", "R12", "trailing_blanks"},
                      ModelCase{"R2000TrailingBlanks", "R2000", "trailing_blanks"}),
    [](const auto& info) { return std::string(info.param.name); });

// Curve mode on the same models, the eye among their entities so that some
// lie behind it, cross its plane or pass close to it: every output loads in
// ezdxf without recovery, its audit finds no error, its handles are unique
// and below the head's seed, and every coordinate is finite
// (data/ezdxf_audit.py).
class EzdxfCurveTest : public EzdxfReaderTest {};

TEST_P(EzdxfCurveTest, EveryKindsOutputLoadsAndPassesTheAudit) {
  const ModelCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(WriteModel("ezdxf_models.py", std::string(c.version) + " " + c.form));
  state_.params.centre = {1, 7, 1};
  state_.params.radius = 7;
  state_.curves.on = true;
  std::vector<KindOutput> outputs;
  for (ProjectionKind kind = 1; kind <= 12; ++kind) {
    outputs.push_back(RunKind(kind, "curve"));
    const DxfRunSummary& summary = outputs.back().summary;
    EXPECT_TRUE(summary.curveMode);
    EXPECT_GT(summary.entitiesWritten, summary.entities / 2) << "kind " << kind;
    EXPECT_FALSE(summary.leftOut.empty()) << "kind " << kind << ": the eye stands among the entities";
  }
  std::string report;
  EXPECT_TRUE(Audit(outputs, report)) << report;
}

// A model made for curve mode (data/ezdxf_curve_models.py): planar 2D
// entities with other extrusions, a group, extended data, every common
// attribute. Beside the audit, its planar corners, taken into the world by
// ezdxf, are among the output's vertices, and the lines keep their handles
// and attributes (data/ezdxf_curve_check.py).
// (The model is written in one form only.)
class EzdxfPlanarTest : public EzdxfReaderTest {};

TEST_P(EzdxfPlanarTest, PlanarEntitiesGroupsAndAttributesAsEzdxfSeesThem) {
  const ModelCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(WriteModel("ezdxf_curve_models.py", c.version));
  state_.params.centre = {0, 0, 1.5L};
  state_.params.radius = 5;
  state_.curves.on = true;
  for (ProjectionKind kind = 1; kind <= 12; ++kind) {
    const KindOutput output = RunKind(kind, "curve");
    EXPECT_EQ(output.summary.leftOut.size(), 2u) << "kind " << kind << ": the text and the line behind the eye";
    std::string report;
    EXPECT_TRUE(Check("ezdxf_curve_check.py", {output}, report)) << "kind " << kind << "\n" << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EzdxfPlanarTest,
                         ::testing::Values(ModelCase{"R12", "R12", "lf"}, ModelCase{"R2000", "R2000", "lf"},
                                           ModelCase{"R2018", "R2018", "lf"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every model the run and fuzz tests start from that ezdxf reads: its
// curve-mode outputs load too, with no more audit errors than the model.
TEST_F(EzdxfCurveTest, TheFixturesAndSeedsOutputsLoad) {
  std::vector<std::string> models;
  for (const std::string& folder : {std::string(QUILMORA_TEST_DATA), std::string(QUILMORA_SOURCE_DIR) + "/tests/fuzz/seeds/transform_dxf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".dxf") models.push_back(entry.path().string());
    }
  }
  models.push_back(std::string(QUILMORA_SOURCE_DIR) + "/examples/casa.dxf");
  state_.params.centre = {0, 5, 1};
  state_.params.radius = 5;
  state_.curves.on = true;
  for (const std::string& model : models) {
    UseModel(ReadWholeFile(model));
    std::vector<KindOutput> outputs;
    for (const ProjectionKind kind : {1, 4, 8, 11}) {
      try {
        outputs.push_back(RunKind(kind, "seme"));
      } catch (const Stopped&) {
        continue;  // a model with a malformed number stops, in either mode
      }
    }
    std::string report;
    EXPECT_TRUE(Audit(outputs, report, inputPath_)) << model << "\n" << report;
  }
}

// Every way of writing faces (data/ezdxf_face_models.py: 3DFACEs, a SOLID,
// polyface and polygon meshes, MESHes with faces of four and five corners,
// a thickness) in every kind, and the sample room in kinds 1, 5, 7 and 9:
// each output loads in ezdxf without recovery and passes its audit.
TEST_F(EzdxfCurveTest, EveryWayOfWritingFacesLoadsAndPassesTheAudit) {
  struct Model {
    std::string path;
    Point3 centre;
    Real radius;
    std::vector<ProjectionKind> kinds;
  };
  std::string out;
  const std::string faces = Path("facce.dxf");
  ASSERT_TRUE(Python("ezdxf_face_models.py", "'" + faces + "'", out)) << out;  // (not the input: two models run)
  const Model models[] = {{faces, {0, 0, 1.5L}, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                          {std::string(QUILMORA_SOURCE_DIR) + "/examples/stanza.dxf", {0, 0, 1.6L}, 3, {1, 5, 7, 9}}};
  state_.curves.on = true;
  for (const Model& model : models) {
    UseModel(ReadWholeFile(model.path));
    state_.params.centre = model.centre;
    state_.params.radius = model.radius;
    std::vector<KindOutput> outputs;
    for (const FaceOutput way : {FaceOutput::Grid, FaceOutput::Mesh, FaceOutput::Outline}) {
      state_.curves.faces = way;
      for (const ProjectionKind kind : model.kinds) {
        outputs.push_back(RunKind(kind, std::string(FaceOutputName(way))));
        EXPECT_TRUE(outputs.back().summary.copied.empty()) << model.path << " kind " << kind;
      }
    }
    std::string report;
    EXPECT_TRUE(Audit(outputs, report)) << model.path << "\n" << report;
    if (model.path == faces) {
      EXPECT_EQ(Answer(report, Path("mesh5.dxf")), "POLYLINE=9") << "one polyface each\n" << report;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EzdxfCurveTest,
                         ::testing::Values(ModelCase{"R12", "R12", "lf"}, ModelCase{"R2000", "R2000", "lf"},
                                           ModelCase{"R2018", "R2018", "lf"}, ModelCase{"R12CrLf", "R12", "crlf"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Curves of the model (data/ezdxf_shapes.py, one case per layer: circles on
// the floor, on walls, slanted and across the eye's plane; arcs; full and
// partial ellipses in several planes; splines of degree 2 and 3, rational
// and from fit points; bulges of both signs on LWPOLYLINEs and 2D
// POLYLINEs), projected with every kind at two tolerances, deep and flat:
// every exact sample, as ezdxf reads the curve, lies within the tolerance
// of the 3D POLYLINEs written, every vertex on the exact picture, nothing
// behind the eye (data/ezdxf_shape_check.py); the head's extents are the
// box ezdxf finds about the output.
class EzdxfShapeTest : public EzdxfReaderTest {};

TEST_P(EzdxfShapeTest, CurvesFollowTheirExactPictureWithinTheTolerance) {
  const ModelCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(WriteModel("ezdxf_shapes.py", c.version));
  state_.params.centre = {0, 0, 1.5L};
  state_.params.radius = 5;
  state_.curves.on = true;
  struct Setting {
    Real tolerance;
    bool flat;
  };
  for (const Setting setting : {Setting{0, false}, Setting{0.05L, true}}) {
    state_.curves.tolerance = setting.tolerance;
    state_.curves.flat = setting.flat;
    // (0 is the default tolerance, 0.005)
    const Real tolerance = setting.tolerance > 0 ? setting.tolerance : 0.005L;
    for (ProjectionKind kind = 1; kind <= 12; ++kind) {
      // The flat picture with one kind of each family.
      if (setting.flat && kind != 1 && kind != 5 && kind != 7 && kind != 11) continue;
      const KindOutput output = RunKind(kind, "curve");
      std::string report;
      EXPECT_TRUE(Check("ezdxf_shape_check.py", {output}, report, {.tolerance = tolerance, .flat = setting.flat}))
          << "kind " << kind << " tolerance " << tolerance << "\n" << report;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EzdxfShapeTest,
                         ::testing::Values(ModelCase{"R12", "R12", "lf"}, ModelCase{"R2000", "R2000", "lf"},
                                           ModelCase{"R2018", "R2018", "lf"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora::testing
