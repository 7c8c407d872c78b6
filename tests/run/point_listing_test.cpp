/*
 * Runs whole projections with the point listing switched on and compares the file they leave,
 * uscita.cdr, with the text expected. The fixture fixes the clock before a run, because the header
 * carries the date and time; a test then sets a model, calls Run and reads the listing back as
 * lines. The header takes 13 lines, so the line of group n has index 12 + n. One test turns the
 * switch off again.
 */
#include "run/point_listing.h"

#include <gtest/gtest.h>

#include "params/working_name.h"
#include "run_fixture.h"
#include "textio/clock.h"

namespace quilmora::testing {
namespace {

class PointListingTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    SetFixedClock(&clock_);
    state_.pointListing = true;
  }
  void TearDown() override {
    // clock_ is a member of the test object, so the pointer given in SetUp is withdrawn before
    // that object is gone.
    SetFixedClock(nullptr);
    RunTest::TearDown();
  }
  std::vector<std::string> ListingLines() const { return CrLfLines(ReadWholeFile(Path("uscita.cdr"))); }
  // The name may have at most 80 characters, since the number of blanks is an unsigned difference.
  static std::string Padded(const std::string& name) { return name + std::string(80 - name.size(), ' '); }
  static std::string C(Real value) { return Field(value, 12, 3); }

  FixedClock clock_{CalendarDate{2024, 11, 22, 5}, TimeOfDay{17, 0, 9, 0}};
};

TEST_F(PointListingTest, HeaderAndOneLinePerGroupInFixedColumns) {
  UseFixture("not_transformed.dxf");  // centre (0, 0, 0), radius 5, kind 1
  Run();
  const std::vector<std::string> lines = ListingLines();
  const std::vector<std::string> header = {
      "Programma Quilmora 1.0 - Morvane fecit Odrinal",
      "File DXF ingresso " + Padded(Path("modello.dxf")),
      "Data: 22/11/2024   Ore: 17:0:9",
      "File DXF uscita   " + Padded(Path("uscita.dxf")),
      "File parametri    " + Padded(Path("uscita.prp")),
      "Tipo proiezione   " + std::string(ProjectionKindName(1)),
      "Coordinate dei punti usati dal programma:",
      "Centro di proiezione     X=         0.000000 Y=         0.000000 Z=         0.000000",
      "Raggio                              5.000000",
      "",
      "Coordinate punti prima e dopo la trasformazione.",
      "   N.      Xpartenza    Ypartenza    Zpartenza        Xfinale      Yfinale      Zfinale",
      "",
  };
  ASSERT_EQ(lines.size(), header.size() + 4);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 13), header);

  // Columns 1-5, 7-18, 20-31, 33-44, five blanks, 50-61, 63-74, 76-87, status.
  EXPECT_EQ(lines[13], "    1        1.000       -5.000        2.000            0.000        0.000        5.000 non trasformato");
  // The last final column is the start Y with its sign turned, so 0 gives -0.000 and the -5 above
  // gives 5.000. The other two hold the last projection, still 0 here.
  EXPECT_EQ(lines[14], "    2        3.000        0.000        4.000            0.000        0.000       -0.000 non trasformato");
  Point3 projected;
  const bool transformed = ProjectPoint(state_.params, {1, 10, 2}, projected);
  // The projected X and Z fill the first two final columns, minus Y the third. A transformed
  // point's line still ends in one blank, where the status would follow.
  const std::string third = "    3        1.000       10.000        2.000     " + C(projected.x) + " " + C(projected.z) +
                            "      -10.000" + (transformed ? " " : " non trasformato");
  EXPECT_EQ(lines[15], third);
  EXPECT_EQ(lines[16], "    4        5.000       -7.500        6.000     " + C(projected.x) + " " + C(projected.z) +
                           "        7.500 non trasformato");
}

TEST_F(PointListingTest, AFlatGroupIsListedAsCopied) {
  // Neither group has all three coordinates: what is missing is listed as 0, and the final values
  // equal the start ones, so -3.5 keeps its sign here.
  UseModel("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLWPOLYLINE\r\n 10\r\n1.25\r\n 20\r\n-3.5\r\n"
           "  0\r\nPOINT\r\n 11\r\n7\r\n  0\r\nENDSEC\r\n");
  Run();
  const std::vector<std::string> lines = ListingLines();
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[13], "    1        1.250       -3.500        0.000            1.250       -3.500        0.000 non trasformato");
  EXPECT_EQ(lines[14], "    2        7.000        0.000        0.000            7.000        0.000        0.000 non trasformato");
}

TEST_F(PointListingTest, TheHundredThousandthPointWidensItsNumber) {
  std::string model = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (int i = 0; i < 100000; ++i) model += "  0\r\nPOINT\r\n 10\r\n1\r\n 20\r\n-2\r\n 30\r\n3\r\n";
  UseModel(model);
  EXPECT_EQ(Run().pointCount, 100000);
  const std::vector<std::string> lines = ListingLines();
  ASSERT_EQ(lines.size(), 13u + 100000u);
  const std::string rest = "        1.000       -2.000        3.000            0.000        0.000        2.000 non trasformato";
  // The number field is five columns wide: 99999 fills it, and 100000 pushes the rest one column
  // right instead of being cut.
  EXPECT_EQ(lines[13 + 99998], "99999" + rest);
  EXPECT_EQ(lines[13 + 99999], "100000" + rest);
}

TEST_F(PointListingTest, WithTheSwitchOffAnEarlierListingStaysAsItWas) {
  UseFixture("code_spellings.dxf");
  // Known text put there first shows that the run neither empties the file nor adds to it.
  WriteWholeFile(Path("uscita.cdr"), "elenco precedente\r\n");
  state_.pointListing = false;
  Run();
  EXPECT_EQ(ReadWholeFile(Path("uscita.cdr")), "elenco precedente\r\n");
}

TEST_F(PointListingTest, AModelWithoutGroupsGivesTheHeaderOnly) {
  UseModel("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  Run();
  EXPECT_EQ(ListingLines().size(), 13u);
}

}  // namespace
}  // namespace quilmora::testing
