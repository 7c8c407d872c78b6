// Outputs loaded by an independent DXF reader (Debian's python3-ezdxf): the
// same entities, and every 3D point where the projection puts it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "run_fixture.h"

namespace quilmora::testing {
namespace {

// Prints one line per model-space entity: its type, its number of points
// and the points, in the order the reader gives them.
constexpr const char* kDumpScript = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    t = e.dxftype()
    if t == '3DFACE':
        pts = [e.dxf.get(n) for n in ('vtx0', 'vtx1', 'vtx2', 'vtx3')]
    elif t == 'LINE':
        pts = [e.dxf.start, e.dxf.end]
    elif t == 'POINT':
        pts = [e.dxf.location]
    elif t == 'POLYLINE':
        pts = [v.dxf.location for v in e.vertices]
    elif t == 'LWPOLYLINE':
        pts = [(x, y, 0.0) for x, y in e.get_points('xy')]
    else:
        pts = []
    print(t, len(pts), ' '.join('%.9f %.9f %.9f' % tuple(p) for p in pts))
print('OBJECTS', len(doc.objects))
)";

// Writes an R2000 model the way a CAD program does: subclass markers,
// handles, an LWPOLYLINE and an OBJECTS section after the entities.
constexpr const char* kWriteScript = R"(import sys, ezdxf
doc = ezdxf.new('R2000')
msp = doc.modelspace()
msp.add_3dface([(0, 6, 0), (10, 6, 0), (10, 6, 6), (0, 6, 6)])
msp.add_line((1, 8, 0.5), (9, 12, 4.25))
msp.add_lwpolyline([(1, 7), (3, 7.5), (5, 9)])
msp.add_point((2.5, 20, -1))
msp.add_text('casa 12', dxfattribs={'layer': '12', 'insert': (1, 10, 2)})
doc.saveas(sys.argv[1])
)";

struct Entity {
  std::string type;
  std::vector<Point3> points;
};

class EzdxfReaderTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
      if (std::system((std::string(candidate) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0) {
        python_ = candidate;
        break;
      }
    }
    if (python_.empty()) GTEST_SKIP() << "python3 with ezdxf is not installed (python3-ezdxf)";
    WriteWholeFile(Path("dump.py"), kDumpScript);
    WriteWholeFile(Path("write.py"), kWriteScript);
  }

  bool Python(const std::string& script, const std::string& file, std::string& out) const {
    const std::string command = python_ + " '" + Path(script) + "' '" + file + "' > '" + Path("py.out") + "' 2> '" +
                                Path("py.err") + "'";
    const bool ok = std::system(command.c_str()) == 0;
    out = ReadWholeFile(Path("py.out"));
    if (!ok) ADD_FAILURE() << script << " failed on " << file << ":\n" << ReadWholeFile(Path("py.err"));
    return ok;
  }

  std::vector<Entity> Load(const std::string& file, std::size_t& objects) const {
    std::string dump;
    std::vector<Entity> entities;
    if (!Python("dump.py", file, dump)) return entities;
    std::istringstream lines(dump);
    std::string type;
    while (lines >> type) {
      if (type == "OBJECTS") {
        lines >> objects;
        continue;
      }
      std::size_t count = 0;
      lines >> count;
      Entity entity{type, {}};
      for (std::size_t i = 0; i < count; ++i) {
        Point3 p;
        lines >> p.x >> p.y >> p.z;
        entity.points.push_back(p);
      }
      entities.push_back(entity);
    }
    return entities;
  }

  // Runs the model in the input path and checks the output against the input
  // as the reader sees both.
  void ProjectAndCompare(std::size_t expectedEntities) {
    Run();
    std::size_t inputObjects = 0, outputObjects = 0;
    const std::vector<Entity> in = Load(inputPath_, inputObjects);
    const std::vector<Entity> out = Load(outputPath_, outputObjects);
    ASSERT_EQ(in.size(), expectedEntities);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(outputObjects, inputObjects);
    for (std::size_t e = 0; e < in.size(); ++e) {
      SCOPED_TRACE(in[e].type + " #" + std::to_string(e));
      ASSERT_EQ(out[e].type, in[e].type);
      ASSERT_EQ(out[e].points.size(), in[e].points.size());
      for (std::size_t i = 0; i < in[e].points.size(); ++i) {
        const Point3& p = in[e].points[i];
        Point3 expected = p;  // a 2D vertex is copied
        if (in[e].type != "LWPOLYLINE") {
          Point3 projected;
          ASSERT_TRUE(ProjectPoint(state_.params, p, projected)) << "every point of the model is in front of PV";
          expected = {projected.x, projected.z, -p.y};
        }
        EXPECT_NEAR(static_cast<double>(out[e].points[i].x), static_cast<double>(expected.x), 1e-6) << "point " << i;
        EXPECT_NEAR(static_cast<double>(out[e].points[i].y), static_cast<double>(expected.y), 1e-6) << "point " << i;
        EXPECT_NEAR(static_cast<double>(out[e].points[i].z), static_cast<double>(expected.z), 1e-6) << "point " << i;
      }
    }
  }

  std::string python_;
};

TEST_F(EzdxfReaderTest, TheSampleModelProjectedWithEachKind) {
  const std::string sample = std::string(QUILMORA_SOURCE_DIR) + "/examples/casa.dxf";
  inputContent_ = ReadWholeFile(sample);
  ASSERT_FALSE(inputContent_.empty());
  source_ = sample;
  WriteWholeFile(inputPath_, inputContent_);
  state_.params.centre = {5, -2, 1.6L};
  state_.params.radius = 10;
  for (ProjectionKind kind : {1, 5, 9, 12}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    state_.params.kind = kind;
    ProjectAndCompare(16);
  }
}

TEST_F(EzdxfReaderTest, AnR2000ModelKeepsItsLwpolylineAndObjects) {
  std::string ignored;
  ASSERT_TRUE(Python("write.py", inputPath_, ignored));
  inputContent_ = ReadWholeFile(inputPath_);
  state_.params.centre = {0, -5, 0};
  state_.params.radius = 8;
  state_.params.kind = 2;
  ProjectAndCompare(5);
}

}  // namespace
}  // namespace quilmora::testing
