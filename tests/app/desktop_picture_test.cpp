// The picture in the main window through the scripted platform: the preview
// behind the parameter dialogs, the run's output model after it, the export
// of the picture, and the run's progress.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/desktop_picture.h"
#include "app/parameter_dialogs.h"
#include "app/shell_texts.h"
#include "app/status_area.h"
#include "dialog_records.h"
#include "params/working_name.h"
#include "picture/picture_builder.h"
#include "shell_fixture.h"

namespace quilmora::testing {
namespace {

// Two lines in front of a centre at the origin.
constexpr std::string_view kLines =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n  8\r\nA\r\n 10\r\n-1.0\r\n 20\r\n5.0\r\n 30\r\n-1.0\r\n 11\r\n2.0\r\n 21\r\n6.0\r\n 31\r\n1.0\r\n"
    "  0\r\nLINE\r\n  8\r\nA\r\n 10\r\n0.0\r\n 20\r\n4.0\r\n 30\r\n0.0\r\n 11\r\n0.0\r\n 21\r\n4.0\r\n 31\r\n2.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// The same pieces, the vertices within the output's six decimals.
void ExpectSameList(const picture::DisplayList& shown, const picture::DisplayList& expected) {
  ASSERT_EQ(shown.pieces().size(), expected.pieces().size());
  ASSERT_EQ(shown.vertices().size(), expected.vertices().size());
  for (std::size_t i = 0; i < shown.vertices().size(); ++i) {
    EXPECT_NEAR(shown.vertices()[i].x + shown.originX(), expected.vertices()[i].x + expected.originX(), 1e-5) << i;
    EXPECT_NEAR(shown.vertices()[i].y + shown.originY(), expected.vertices()[i].y + expected.originY(), 1e-5) << i;
  }
}

class DesktopPictureTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    input_ = Put("modello.dxf", kLines);
  }
  // A projection command answered with `kind` and `fields`, the dialogs
  // changed on the way by `kindChanges` and `fieldChanges`.
  void Project(const platform::TransferRecord& kind, const platform::TransferRecord& fields,
               std::vector<platform::TransferRecord> kindChanges = {},
               std::vector<platform::TransferRecord> fieldChanges = {}, bool cancelFields = false) {
    platform_.AnswerFileDialog(input_);
    platform_.AnswerFileDialog(PathOf("vista.dxf"));
    if (std::filesystem::exists(PathOf("vista.dxf"))) platform_.AnswerMessage(platform::kButtonYes);
    platform_.AnswerDialog([this, kind, kindChanges](const platform::DialogTemplate&, platform::TransferRecord& r) {
      for (const auto& change : kindChanges) platform_.ChangeDialog(change);
      r = kind;
      return platform::kButtonOk;
    });
    platform_.AnswerDialog([this, fields, fieldChanges, cancelFields](const platform::DialogTemplate&,
                                                                     platform::TransferRecord& r) {
      for (const auto& change : fieldChanges) platform_.ChangeDialog(change);
      r = fields;
      return cancelFields ? platform::kButtonCancel : platform::kButtonOk;
    });
    shell_.OnCommand(kCommandProject);
    EXPECT_EQ(platform_.pendingScripts(), 0u);
  }
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    for (const auto& shown : platform_.pictures()) notes.push_back(shown.note);
    return notes;
  }

  std::string input_;
};

TEST_F(DesktopPictureTest, ThePreviewFollowsTheDialogsAndTheRunShowsItsOutputModel) {
  Project(KindButtons({3}), Fields("0", "-1", "0", "2"), {KindButtons({3}), KindButtons({3}), KindButtons({9})},
          {Fields("0", "-1", "0", "x"), Fields("0", "-1", "0", "0"), Fields("0", "-1", "0", "2")});
  // Shown: the kind as it stands when the kind dialog opens; each new kind
  // (kind 3 twice is drawn once); nothing for the centre dialog's opening
  // (the same parameters), nor for a field that is not a number or a radius
  // the run would refuse; the valid fields; then the run's output.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Anteprima: Sferica ortografica",
                                               "Anteprima: Cilindrica ortografica a cilindro verticale",
                                               "Anteprima: Quilmora ortografica",
                                               "Anteprima: Cilindrica ortografica a cilindro verticale",
                                               "Anteprima: Cilindrica ortografica a cilindro verticale", ""}));
  const auto& pictures = platform_.pictures();
  EXPECT_FALSE(pictures.front().underDialog);
  EXPECT_TRUE(pictures[1].underDialog);

  // The preview with the centre and radius the run used is the run's own picture.
  picture::DisplayList output;
  picture::PictureOfModel(PathOf("vista.dxf"), output);
  ExpectSameList(*pictures[4].list, output);
  ExpectSameList(*pictures.back().list, output);
  ASSERT_TRUE(pictures.back().list->frame());
  EXPECT_EQ(pictures.back().list->frame()->shape, picture::FrameShape::VerticalBand);
  EXPECT_EQ(shell_.picture().picture(), pictures.back().list);
  EXPECT_EQ(Contents("modello.dxf"), kLines);
}

// In curve mode the preview is the run's own pipeline: with a tolerance
// coarser than half the window's pixel (a large window), the preview at the run's parameters
// is the run's picture, piece for piece.
TEST_F(DesktopPictureTest, InCurveModeThePreviewIsWhatTheRunWrites) {
  state_.curves.on = true;
  state_.curves.tolerance = 0.002L;
  platform_.SetClientSize({4000, 3000});
  Project(KindButtons({3}), Fields("0", "-1", "0", "2"), {KindButtons({9})}, {Fields("0", "-1", "0", "2")});
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Anteprima: Sferica ortografica (modo curve)",
                                               "Anteprima: Quilmora ortografica (modo curve)",
                                               "Anteprima: Cilindrica ortografica a cilindro verticale (modo curve)",
                                               "Anteprima: Cilindrica ortografica a cilindro verticale (modo curve)",
                                               ""}));
  const auto& pictures = platform_.pictures();
  picture::DisplayList output;
  picture::PictureOfModel(PathOf("vista.dxf"), output);
  ASSERT_GT(output.vertices().size(), 4u) << "the lines are cut into curves";
  EXPECT_EQ(pictures[3].list->vertices().size(), output.vertices().size());
  ExpectSameList(*pictures[3].list, output);
  ExpectSameList(*pictures.back().list, output);
}

// Half a pixel of the larger side for the kind's frame, or the run's
// tolerance when that is coarser; the run's without a frame or a window.
TEST(PreviewTolerance, HalfAPixelOrTheRunsWhenCoarser) {
  const ProjectionParams sphere{{0, 0, 0}, 2, 1};
  const Real reach = picture::FrameOfKind(sphere)->reach;
  const struct {
    ProjectionParams params;
    Real run;
    int width, height;
    Real expected;
  } rows[] = {
      {sphere, 1e-6L, 1000, 500, reach / 1000},
      {sphere, 1e-6L, 400, 800, reach / 800},
      {sphere, 1, 1000, 500, 1},
      {sphere, 1e-6L, 0, 0, 1e-6L},
      {{{0, 0, 0}, 2, 13}, 1e-3L, 1000, 500, 1e-3L},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(picture::PreviewTolerance(row.params, row.run, row.width, row.height), row.expected)
        << row.params.kind << " " << row.width << "x" << row.height;
  }
}

TEST_F(DesktopPictureTest, CancelledDialogsShowTheLastRunsPictureAgain) {
  Project(KindButtons({1}), Fields("0", "0", "0", "1"));
  const auto run = shell_.picture().picture();
  ASSERT_NE(run, nullptr);
  platform_.ClearJournal();
  Project(KindButtons({5}), Fields("0", "0", "0", "1"), {KindButtons({5})}, {}, true);
  ASSERT_FALSE(platform_.pictures().empty());
  EXPECT_EQ(platform_.pictures().back().list, run);
  EXPECT_EQ(shell_.picture().picture(), run);
}

TEST_F(DesktopPictureTest, AModelThatCannotBeReadShowsNoPreviewAndDoesNotStop) {
  DesktopPicture picture(platform_);
  picture.SetWindow(platform_.mainWindow());
  Put("rotto.dxf", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\nnon un numero\r\n");
  struct Case {
    std::string path;
    std::string note;  // why, in the picture's corner
  };
  CurveSettings curves;
  for (const bool curveMode : {false, true}) {
    curves.on = curveMode;
    for (const Case& c :
         {Case{PathOf("manca.dxf"),
               "Anteprima non disponibile: il modello non si legge (il file o la cartella non esiste)"},
          Case{PathOf("rotto.dxf"),
               "Anteprima non disponibile: il modello non si legge (riga 8: formato numerico non valido)"}}) {
      EXPECT_NO_THROW(picture.Preview(c.path, ProjectionParams{}, curves));
      ASSERT_FALSE(platform_.pictures().empty());
      EXPECT_EQ(platform_.pictures().back().list, nullptr) << c.path << " curves " << curveMode;
      EXPECT_EQ(platform_.pictures().back().note, c.note) << " curves " << curveMode;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(PathOf("manca.dxf")));
}

TEST_F(DesktopPictureTest, TheModelIsReadOnceUntilThePreviewEnds) {
  DesktopPicture picture(platform_);
  picture.SetWindow(platform_.mainWindow());
  const auto drawn = [&] { return platform_.pictures().back().list->pieces().size(); };
  picture.Preview(input_, ProjectionParams{{0, 0, 0}, 1, 1});
  ASSERT_EQ(drawn(), 2u);
  // Changed behind the dialogs, the model shows as it was read.
  Put("modello.dxf", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  picture.Preview(input_, ProjectionParams{{0, 0, 0}, 1, 3});
  EXPECT_EQ(drawn(), 2u);
  picture.EndPreview();
  picture.Preview(input_, ProjectionParams{{0, 0, 0}, 1, 3});
  EXPECT_EQ(drawn(), 0u) << "read again after the preview ended";
}

TEST_F(DesktopPictureTest, AThinnedPreviewSaysSo) {
  picture::DisplayList list(64);
  for (int i = 0; i < 200; ++i) {
    const double xy[] = {0, 0, 10, 0.001 * i};
    list.AddPolyline(xy, 2, false, 0, list.LayerIndex("0"));
  }
  ASSERT_TRUE(list.thinned());
  const ProjectionParams params{{0, 0, 0}, 1, 12};
  EXPECT_EQ(PictureNote(list, true, params),
            "Anteprima: Quilmora con riporto dell'arco di cerchio (sfoltita: " + picture::ThinningText(list) + ")");
  EXPECT_EQ(PictureNote(list, false, params), "Immagine sfoltita: " + picture::ThinningText(list));
}

// `count` short lines in front of a centre at the origin.
std::string ManyLines(int count) {
  std::string model = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (int i = 0; i < count; ++i) {
    const std::string x = std::to_string(-2 + 0.002 * i), x2 = std::to_string(-1.9 + 0.002 * i);
    model += "  0\r\nLINE\r\n  8\r\nA\r\n 10\r\n" + x + "\r\n 20\r\n5.0\r\n 30\r\n-1.0\r\n 11\r\n" + x2 +
             "\r\n 21\r\n6.0\r\n 31\r\n1.0\r\n";
  }
  return model + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

// The preview of `params` as a picture computed alone shows it.
std::shared_ptr<const picture::DisplayList> PreviewAlone(const std::string& input, const ProjectionParams& params,
                                                         const CurveSettings& curves) {
  platform::ScriptedPlatform alone;
  DesktopPicture picture(alone);
  picture.Preview(input, params, curves);
  return alone.pictures().empty() ? nullptr : alone.pictures().back().list;
}

// Typed faster than the preview ("5", "50", "500" while the first is
// computed): one computation for the first, one for the newest; the first's
// result is dropped, the older requests never computed, and the picture
// shown is the newest request's, as computed alone.
TEST_F(DesktopPictureTest, KeystrokesFasterThanThePreviewCoalesce) {
  for (const bool curveMode : {false, true}) {
    SCOPED_TRACE(curveMode ? "curve mode" : "default mode");
    platform_.ClearJournal();
    platform_.HoldBackgroundWork(true);
    DesktopPicture picture(platform_);
    picture.SetWindow(platform_.mainWindow());
    CurveSettings curves;
    curves.on = curveMode;
    picture.Preview(input_, {{0, 0, 0}, 1, 3}, curves);
    for (const Real radius : {5.0L, 50.0L, 500.0L}) picture.Preview(input_, {{0, 0, 0}, radius, 3}, curves);
    EXPECT_EQ(picture.previewsBegun(), 1u);
    EXPECT_TRUE(picture.previewPending());
    EXPECT_TRUE(platform_.pictures().empty()) << "nothing shown before the first is computed";
    EXPECT_EQ(platform_.pictureNotes(), std::vector<std::string>{kPreviewComputingNote});

    EXPECT_EQ(platform_.RunHeldWork(), 2u);
    EXPECT_EQ(picture.previewsBegun(), 2u);
    EXPECT_FALSE(picture.previewPending());
    ASSERT_EQ(platform_.pictures().size(), 1u);
    const auto alone = PreviewAlone(input_, {{0, 0, 0}, 500, 3}, curves);
    ASSERT_NE(alone, nullptr);
    ExpectSameList(*platform_.pictures().back().list, *alone);
    EXPECT_EQ(platform_.pictures().back().note, PictureNote(*alone, true, {{0, 0, 0}, 500, 3}, curveMode));
  }
}

// While a preview is computed, the dialogs go on: each change is taken,
// OK runs the projection, Cancel ends the preview. A preview that comes
// back afterwards is dropped: the run's picture (or the last run's) stays.
TEST_F(DesktopPictureTest, TheDialogsGoOnWhileAPreviewIsComputedAndALateOneIsDropped) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "run");
    platform_.ClearJournal();
    platform_.HoldBackgroundWork(true);
    std::filesystem::remove(PathOf("vista.dxf"));
    Project(KindButtons({3}), Fields("0", "-1", "0", "2"), {KindButtons({9}), KindButtons({3})},
            {Fields("0", "-1", "0", "5"), Fields("0", "-1", "0", "2")}, cancel);
    EXPECT_EQ(platform_.dialogs().size(), 2u);
    EXPECT_GT(platform_.heldWork(), 0u) << "the first preview still computed";
    if (!cancel) EXPECT_TRUE(std::filesystem::exists(PathOf("vista.dxf"))) << "the run went on";
    const std::size_t shown = platform_.pictures().size();
    const auto last = platform_.pictures().empty() ? nullptr : platform_.pictures().back().list;
    EXPECT_EQ(last, shell_.picture().picture());
    platform_.RunHeldWork();
    EXPECT_EQ(platform_.pictures().size(), shown);
    EXPECT_EQ(platform_.pictures().empty() ? nullptr : platform_.pictures().back().list, shell_.picture().picture());
  }
}

// A picture that goes while its preview is computed: the computation ends
// and shows nothing.
TEST_F(DesktopPictureTest, APreviewOutlivingItsPictureShowsNothing) {
  platform_.HoldBackgroundWork(true);
  for (const bool curveMode : {false, true}) {
    CurveSettings curves;
    curves.on = curveMode;
    {
      DesktopPicture picture(platform_);
      picture.Preview(input_, {{0, 0, 0}, 1, 3}, curves);
    }
    EXPECT_EQ(platform_.RunHeldWork(), 1u);
    EXPECT_TRUE(platform_.pictures().empty());
  }
}

// Curve mode's preview on a model long enough: its parts as the run goes,
// each said to be partial and each a beginning of the next, then the whole,
// the same as computed alone.
TEST_F(DesktopPictureTest, CurveModesPreviewShowsItsPartsThenTheWhole) {
  const std::string input = Put("lunghe.dxf", ManyLines(3000));
  CurveSettings curves;
  curves.on = true;
  const ProjectionParams params{{0, 0, 0}, 2, 9};
  DesktopPicture picture(platform_);
  picture.SetWindow(platform_.mainWindow());
  picture.SetPartEvery(std::chrono::milliseconds(0));
  picture.Preview(input, params, curves);
  const auto& pictures = platform_.pictures();
  ASSERT_GE(pictures.size(), 3u);
  std::size_t vertices = 0;
  for (std::size_t i = 0; i + 1 < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].note, PartialPreviewNote(params)) << i;
    EXPECT_EQ(pictures[i].note, "Anteprima parziale: Quilmora ortografica (modo curve), in calcolo...");
    ASSERT_NE(pictures[i].list, nullptr);
    EXPECT_TRUE(pictures[i].list->frame()) << "fitted as the whole will be";
    EXPECT_GE(pictures[i].list->vertices().size(), vertices) << i;
    vertices = pictures[i].list->vertices().size();
  }
  EXPECT_EQ(pictures.back().note, PictureNote(*pictures.back().list, true, params, true));
  EXPECT_GT(pictures.back().list->vertices().size(), vertices);
  ExpectSameList(*pictures.back().list, *PreviewAlone(input, params, curves));
}

TEST_F(DesktopPictureTest, TheExportWritesThePictureInTheChosenFormatOrSaysWhyNot) {
  // Before a run there is nothing to export.
  shell_.OnCommand(kCommandExportPicture);
  ASSERT_EQ(platform_.messages().size(), 1u);
  EXPECT_EQ(platform_.messages()[0].text, "Non c'è ancora un'immagine da esportare: eseguire prima una proiezione.");

  Project(KindButtons({1}), Fields("0", "0", "0", "1"));
  struct Case {
    std::string name;
    std::string message;  // empty: written
    std::string start;    // of the file
  };
  for (const Case& c : {Case{"vista.svg", "", "<?xml"}, Case{"vista.PDF", "", "%PDF"}, Case{"vista.png", "", "\x89PNG"},
                        Case{"vista.txt", "Il nome del file immagine deve finire con .svg, .pdf o .png.", ""},
                        Case{"manca/vista.png",
                             "Non ho scritto il file immagine: " + PathOf("manca/vista.png") +
                                 "\nOperazione: creazione\nCausa: il file o la cartella non esiste",
                             ""},
                        Case{"vista.svg/altra.png",
                             "Non ho scritto il file immagine: " + PathOf("vista.svg/altra.png") +
                                 "\nOperazione: creazione\nCausa: una parte del percorso non è una cartella",
                             ""}}) {
    platform_.ClearJournal();
    platform_.AnswerSaveDialog(PathOf(c.name));
    shell_.OnCommand(kCommandExportPicture);
    EXPECT_EQ(platform_.saveDialogs(),
              (std::vector<std::string>{"Immagine PNG (*.png)|Disegno SVG (*.svg)|Documento PDF (*.pdf)"}));
    if (c.message.empty()) {
      EXPECT_TRUE(platform_.messages().empty()) << c.name;
      EXPECT_TRUE(Contents(c.name).starts_with(c.start)) << c.name;
    } else {
      ASSERT_EQ(platform_.messages().size(), 1u) << c.name;
      EXPECT_EQ(platform_.messages()[0].text, c.message);
      EXPECT_FALSE(std::filesystem::exists(PathOf(c.name))) << c.name;
    }
  }
  EXPECT_TRUE(Contents("vista.svg").starts_with("<?xml")) << "the picture written first is as it was";
  // Cancel writes nothing.
  platform_.ClearJournal();
  platform_.AnswerSaveDialog(std::nullopt);
  shell_.OnCommand(kCommandExportPicture);
  EXPECT_TRUE(platform_.messages().empty());
}

TEST(ProgressPacerTest, NothingForTheFirstSecondThenAtMostEveryTenth) {
  ProgressPacer pacer;
  pacer.Start(10);
  struct Step {
    double now;
    bool due;
  };
  for (const Step step : {Step{10.5, false}, Step{10.99, false}, Step{11.0, true}, Step{11.05, false},
                          Step{11.1, true}, Step{13, true}}) {
    EXPECT_EQ(pacer.Due(step.now), step.due) << step.now;
  }
  EXPECT_TRUE(pacer.shown());
  pacer.Start(20);
  EXPECT_FALSE(pacer.shown());
}

TEST_F(DesktopPictureTest, ALongRunShowsItsProgressAndTakesItAwayBeforeItsClosingLines) {
  state_.inputDxfName = DeriveWorkingName(input_, "dxf");
  for (const double step : {0.4, 0.001}) {  // a long run, a short one
    platform_.ClearJournal();
    double now = 0;
    StatusArea status(platform_, shell_.cursors(), platform_.mainWindow());
    status.SetClock([&] { return now += step; });
    status.OnStarted(state_);
    status.OnReading(state_);
    for (std::uint64_t done : {50, 100, 150, 200}) status.OnProgress(done);
    status.OnFinished(DxfRunSummary{});
    if (step > 0.1) {
      ASSERT_EQ(platform_.progress().size(), 3u);
      EXPECT_EQ(platform_.progress()[0].done, 150u);
      EXPECT_EQ(platform_.progress()[0].total, kLines.size());
      EXPECT_EQ(platform_.progress()[1].done, 200u);
      EXPECT_TRUE(platform_.progress()[2].end);
    } else {
      EXPECT_TRUE(platform_.progress().empty());
    }
    // The status lines as ever: the progress is not among them.
    EXPECT_EQ(platform_.journal().size(), 7u);
  }
}

TEST(ParameterRecordTest, TheDialogsRecordsReadAsTheirOkWould) {
  EXPECT_EQ(KindOfStates(KindStatesOf(KindButtons({}))), 1);
  EXPECT_EQ(KindOfStates(KindStatesOf(KindButtons({4}))), 4);
  EXPECT_EQ(KindOfStates(KindStatesOf(KindButtons({2, 11}))), 11);
  const ProjectionParams base{{1, 2, 3}, 4, 5};
  struct Case {
    platform::TransferRecord fields;
    bool valid;
  };
  for (const Case& c : {Case{Fields("7", "-8", "9.5", "2"), true}, Case{Fields("7", "-8", "9.5", "0"), false},
                        Case{Fields("7", "-8", "9.5", "-1"), false}, Case{Fields("7", "otto", "9.5", "2"), false},
                        Case{Fields("", "-8", "9.5", "2"), false}}) {
    const auto params = ValidCentreAndRadius(base, CentreRadiusTextsOf(c.fields));
    ASSERT_EQ(params.has_value(), c.valid) << std::get<std::string>(c.fields[1]) << std::get<std::string>(c.fields[3]);
    if (!params) continue;
    EXPECT_EQ(params->kind, 5);
    EXPECT_EQ(params->centre.y, -8);
    EXPECT_EQ(params->centre.z, 9.5L);
    EXPECT_EQ(params->radius, 2);
  }
}

}  // namespace
}  // namespace quilmora::testing
