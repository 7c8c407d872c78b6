// The batch command's picture of its run: written after the run, in the
// format of its extension, said in the results.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "cli_fixture.h"

namespace quilmora {
namespace {

TEST_F(BatchCommandTest, APictureOfEachFormatAfterTheRun) {
  const std::string input = Input("code_spellings.dxf");
  for (const char* leaf : {"vista.svg", "vista.PDF", "vista.png"}) {
    const Outcome outcome = Cli({"-f", "-k", "2", "-c", "0,-50,0", "-r", "10", "--picture", leaf, "--picture-frame",
                                 input, Path("uscita.dxf")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find(std::string("F I N E     E L A B O R A Z I O N E\nFile immagine: ") + leaf + "\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.out.find("sfoltita"), std::string::npos);
    const std::string picture = ReadWholeFile(Path(leaf));
    const std::string signature = picture.substr(0, 5);
    EXPECT_TRUE(signature == "<?xml" || signature == "%PDF-" || signature == "\x89PNG\r") << leaf;
  }
}

// With curve mode's field of view the frame is the field's: in kind 9 with
// 180 degrees across and 60 up the rectangle 2r by 2r sin 30, about which
// the whole drawing lies (without the field, the square 2r by 2r), so the
// picture is half as high as it is wide, its frame at the margin.
TEST_F(BatchCommandTest, ThePicturesFrameFollowsTheFieldOfView) {
  const std::string input = Model(ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/examples/stanza.dxf"));
  const Outcome outcome = Cli({"-f", "--curves", "-k", "9", "-c", "2,2,1.6", "-r", "3", "--field-of-view", "180,60",
                               "--picture", "vista.png", "--picture-size", "500", "--picture-frame", input,
                               Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  cairo_surface_t* png = cairo_image_surface_create_from_png(Path("vista.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // 480 pixels for 6 units across, 3 units up, and the margins.
  EXPECT_EQ(cairo_image_surface_get_width(png), 500);
  EXPECT_EQ(cairo_image_surface_get_height(png), 260);
  const auto* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(data + 10 * stride)[30] & 0xFFFFFF, 0x999999u) << "the top";
  cairo_surface_destroy(png);
}

TEST_F(BatchCommandTest, PngWidthFromThePictureSize) {
  const std::string input = Input("code_spellings.dxf");
  const Outcome outcome = Cli({"--picture", "vista.png", "--picture-size", "640", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  cairo_surface_t* png = cairo_image_surface_create_from_png(Path("vista.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 640);
  cairo_surface_destroy(png);
}

// A picture the command may not write is refused before the run: nothing
// of the run is written either.
TEST_F(BatchCommandTest, APictureThatCannotBeWrittenIsRefusedFirst) {
  const std::string input = Input("code_spellings.dxf");
  fs::create_directory(Path("vista.png"));
  const Outcome outcome = Cli({"--picture", "vista.png", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 73);
  EXPECT_EQ(outcome.err, "Non posso scrivere il file immagine: vista.png (il nome è quello di una cartella)\n");
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_FALSE(fs::exists(Path("modello.hst")));
  EXPECT_TRUE(fs::is_directory(Path("vista.png")));
}

// The room around the eye in curve mode with its kind's frame: in the
// kinds of a band some of its strokes lie wholly off the page, which Cairo
// writes no path for, and the picture is whole all the same.
TEST_F(BatchCommandTest, TheRoomsPictureWithItsFrameInEveryKindAndFormat) {
  const std::string input = Model(ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/examples/stanza.dxf"));
  for (int kind = 1; kind <= 12; ++kind) {
    for (const char* leaf : {"vista.svg", "vista.pdf", "vista.png"}) {
      const Outcome outcome = Cli({"-f", "--curves", "-k", std::to_string(kind), "-c", "0,0,1.6", "-r", "3",
                                   "--picture", leaf, "--picture-frame", input, Path("uscita.dxf")});
      EXPECT_EQ(outcome.status, 0) << "kind " << kind << " " << leaf << ": " << outcome.err;
    }
  }
}

// --threads: curve mode's entities and the PNG's bands on as many threads
// as asked, the same bytes whatever the number.
TEST_F(BatchCommandTest, TheSameFilesWhateverTheThreads) {
  const std::string input = Model(ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/examples/stanza.dxf"));
  std::string dxf, png;
  for (const char* threads : {"1", "3", "8"}) {
    const Outcome outcome = Cli({"-f", "--curves", "-k", "5", "-c", "0,0,1.6", "-r", "3", "--threads", threads,
                                 "--picture", "vista.png", "--picture-size", "1500", input, Path("uscita.dxf")});
    ASSERT_EQ(outcome.status, 0) << threads << ": " << outcome.err;
    if (dxf.empty()) {
      dxf = ReadWholeFile(Path("uscita.dxf"));
      png = ReadWholeFile(Path("vista.png"));
      continue;
    }
    EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), dxf) << threads;
    EXPECT_EQ(ReadWholeFile(Path("vista.png")), png) << threads;
  }
}

// A picture that fails after the run says why, and the picture that had
// its name is as it was: Cairo finds no memory for a PNG of 16384 by 16384
// pixels.
TEST_F(BatchCommandTest, APictureThatFailsSaysWhyAndKeepsTheOldOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run within an address space limit";
#else
  const std::string input = Model(ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/examples/stanza.dxf"));
  WriteWholeFile(Path("vista.png"), "immagine di prima");
  const rlim_t memory = rlim_t{512} << 20;
  const Outcome outcome = Cli({"-k", "3", "-c", "0,0,1.6", "-r", "3", "--picture", "vista.png", "--picture-size",
                               "16384", "--picture-frame", input, Path("uscita.dxf")},
                              As::TestUser, {.addressSpace = memory});
  EXPECT_EQ(outcome.status, 73) << outcome.err;
  EXPECT_EQ(outcome.err, "Non ho scritto il file immagine: vista.png (disegno: memoria esaurita)\n");
  EXPECT_EQ(ReadWholeFile(Path("vista.png")), "immagine di prima");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(Path(""))) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"modello.dxf", "modello.hst", "uscita.dxf",
                                             "uscita.prp", "vista.png"}));
#endif
}

// The new picture is made beside its name: a folder where no file can be
// made refuses the picture before the run, even when the picture there
// could be written over.
TEST_F(BatchCommandTest, APictureInAFolderThatCannotTakeANewFileIsRefusedFirst) {
  const std::string input = Input("code_spellings.dxf");
  fs::create_directory(Path("immagini"));
  WriteWholeFile(Path("immagini/vista.svg"), "immagine di prima");
  fs::permissions(Path("immagini/vista.svg"), fs::perms::all);
  testing::MakeReadOnly(Path("immagini"));
  const Outcome outcome =
      Cli({"--picture", Path("immagini/vista.svg"), input, Path("uscita.dxf")}, As::Unprivileged);
  ASSERT_NE(outcome.status, testing::kPrivilegesKept) << "privileges could not be dropped";
  EXPECT_EQ(outcome.status, 73);
  EXPECT_EQ(outcome.err, "Non posso scrivere il file immagine: " + Path("immagini/vista.svg") + " (permesso negato)\n");
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_EQ(ReadWholeFile(Path("immagini/vista.svg")), "immagine di prima");
}

}  // namespace
}  // namespace quilmora
