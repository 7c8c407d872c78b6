#include "run/history.h"

#include <gtest/gtest.h>

#include "params/working_name.h"
#include "run/record_lines.h"
#include "run_fixture.h"
#include "textio/clock.h"

namespace quilmora::testing {
namespace {

class HistoryTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    SetFixedClock(&clock_);
  }
  void TearDown() override {
    SetFixedClock(nullptr);
    RunTest::TearDown();
  }
  std::vector<std::string> HistoryLines() const { return CrLfLines(ReadWholeFile(Path("modello.hst"))); }
  static std::string Padded(const std::string& name) { return name + std::string(80 - name.size(), ' '); }

  // 9:05:03 on 7 March 2024.
  FixedClock clock_{CalendarDate{2024, 3, 7, 4}, TimeOfDay{9, 5, 3, 42}};
};

const std::string kSeparator =
    "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -";

TEST_F(HistoryTest, TheFirstRunWritesTheHeaderAndARecordTheNextOnlyARecord) {
  state_.params = ProjectionParams{};  // centre (0, 0, 0), radius 1, kind 1
  RunTimestamp stamp;
  WriteHistoryRecord(state_, stamp);
  EXPECT_EQ(stamp.day, 7);
  EXPECT_EQ(stamp.month, 3);
  EXPECT_EQ(stamp.year, 2024);
  EXPECT_EQ(stamp.hour, 9);
  EXPECT_EQ(stamp.minute, 5);
  EXPECT_EQ(stamp.second, 3);

  const std::vector<std::string> record = {
      "Data: 7/3/2024   Ore: 9:5:3",
      "File DXF uscita   " + Padded(Path("uscita.dxf")),
      "File parametri    " + Padded(Path("uscita.prp")),
      "Tipo proiezione   " + std::string(ProjectionKindName(1)),
      "Coordinate dei punti usati dal programma:",
      "Centro di proiezione     X=         0.000000 Y=         0.000000 Z=         0.000000",
      "Raggio                              1.000000",
      "",
      kSeparator,
      "",
  };
  ASSERT_EQ(kSeparator.size(), 87u);
  std::vector<std::string> expected = {"Programma Quilmora 1.0 - Morvane fecit Odrinal",
                                       "File DXF ingresso " + Padded(Path("modello.dxf")), ""};
  expected.insert(expected.end(), record.begin(), record.end());
  EXPECT_EQ(HistoryLines(), expected);

  // Another output and other parameters: ten more lines, no second header.
  state_.outputDxfName = DeriveWorkingName(Path("altra.dxf"), "dxf");
  state_.parameterName = DeriveWorkingName(Path("altra.dxf"), "prp");
  state_.params.centre = {-12.5L, 1234567.125L, 0.0000004L};
  state_.params.radius = 2.5L;
  state_.params.kind = 13;
  clock_ = FixedClock{CalendarDate{2025, 12, 31, 3}, TimeOfDay{23, 59, 58, 0}};
  SetFixedClock(&clock_);
  WriteHistoryRecord(state_, stamp);
  const std::vector<std::string> lines = HistoryLines();
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 13), expected);
  EXPECT_EQ(lines[13], "Data: 31/12/2025   Ore: 23:59:58");
  EXPECT_EQ(lines[14], "File DXF uscita   " + Padded(Path("altra.dxf")));
  EXPECT_EQ(lines[15], "File parametri    " + Padded(Path("altra.prp")));
  EXPECT_EQ(lines[16], "Tipo proiezione    ");
  EXPECT_EQ(lines[18], "Centro di proiezione     X=       -12.500000 Y=   1234567.125000 Z=         0.000000");
  EXPECT_EQ(lines[19], "Raggio                              2.500000");
  EXPECT_EQ(lines[21], kSeparator);
}

TEST_F(HistoryTest, AnEndMarkerIsCutBeforeTheRecordIsAppended) {
  WriteWholeFile(Path("modello.hst"), "vecchio storico\r\n\x1a\x1a");
  RunTimestamp stamp;
  WriteHistoryRecord(state_, stamp);
  const std::vector<std::string> lines = HistoryLines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "vecchio storico");
  EXPECT_EQ(lines[1], "Data: 7/3/2024   Ore: 9:5:3");
}

TEST_F(HistoryTest, ARunLeavesItsRecordEvenWhenItStops) {
  UseFixture("malformed_value.dxf");
  EXPECT_THROW(Run(), Stopped);
  const std::vector<std::string> lines = HistoryLines();
  ASSERT_EQ(lines.size(), 14u) << "the record and the line of its stop";
  EXPECT_EQ(lines[3], "Data: 7/3/2024   Ore: 9:5:3");
  EXPECT_TRUE(lines[13].starts_with("ELABORAZIONE INTERROTTA: errore 106 ")) << lines[13];
}

// The view's line ends a record whose eye was aimed or had a field of
// view, after curve mode's line (the last line, as curve mode's is); a record straight along +Y has none. The
// summary's text says the same in words.
TEST_F(HistoryTest, AnAimedRunsRecordEndsWithTheView) {
  UseFixture("code_spellings.dxf");
  const struct {
    const char* name;
    ViewAim aim;
    FieldOfView field;
    bool curves;
    const char* line;     // the record's last line but its empty one, or none
    const char* summary;  // ViewSummaryText
  } cases[] = {
      {"straight along +Y", {}, {}, false, nullptr, ""},
      {"aimed", {32.5L, -10, 0}, {}, false,
       "Direzione di vista (gradi)  imbardata       32.500000 beccheggio      -10.000000 rollio        0.000000",
       "Direzione di vista: imbardata 32.5°, beccheggio -10°, rollio 0°"},
      {"a field of view kept, in the default mode", {}, {true, 120, 90}, false, nullptr, ""},
      {"a field of view in curve mode", {0, 0, -5}, {true, 120, 90}, true,
       "Direzione di vista (gradi)  imbardata        0.000000 beccheggio        0.000000 rollio       -5.000000"
       " campo visivo      120.000000 x       90.000000",
       "Direzione di vista: imbardata 0°, beccheggio 0°, rollio -5°; campo visivo 120° x 90°"},
  };
  std::size_t before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state_.aim = c.aim;
    state_.curves.on = c.curves;
    state_.curves.fieldOfView = c.field;
    Run();
    const std::vector<std::string> lines = HistoryLines();
    ASSERT_GE(lines.size(), before + 10);
    const std::vector<std::string> record(lines.begin() + static_cast<long>(before), lines.end());
    before = lines.size();
    // The separator and its empty line, curve mode's line, the view's.
    if (c.line == nullptr) {
      EXPECT_EQ(record.back(), "");
      EXPECT_EQ(record[record.size() - 2], kSeparator);
    } else {
      EXPECT_EQ(record.back(), c.line);
      EXPECT_EQ(record[record.size() - 2].substr(0, 10), c.curves ? "Modo curve" : "");
    }
    EXPECT_EQ(ViewSummaryText(state_), c.summary);
  }
}

}  // namespace
}  // namespace quilmora::testing
