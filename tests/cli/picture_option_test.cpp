// The batch command's picture of its run: written after the run, in the
// format of its extension, said in the results.

#include <cairo.h>
#include <gtest/gtest.h>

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
  EXPECT_NE(outcome.err.find("Non posso scrivere il file immagine: vista.png"), std::string::npos) << outcome.err;
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_FALSE(fs::exists(Path("modello.hst")));
  EXPECT_TRUE(fs::is_directory(Path("vista.png")));
}

}  // namespace
}  // namespace quilmora
