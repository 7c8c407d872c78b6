// The picture files of a run over an arbitrary input model: the run's
// picture (in the specified mode or in curve mode, any kind), with or
// without the kind's frame, written as PNG, SVG or PDF into the scratch
// directory, as the batch command's --picture writes it. The first two
// bytes choose; the rest is the model. Every picture of a run that ended
// must be written: the file begins with its format's signature, an SVG's
// layer groups are closed, and the picture leaves nothing else beside it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "params/working_state.h"
#include "picture/display_list.h"
#include "picture/kind_frame.h"
#include "picture/picture_builder.h"
#include "picture/picture_render.h"
#include "run/projection_run.h"
#include "textio/stop.h"

namespace {

using namespace quilmora;

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr const char* kPictureNames[] = {"vista.png", "vista.svg", "vista.pdf"};
// Small PNGs and pages keep the harness quick; the shapes vary.
constexpr int kPixels[] = {16, 100, 333, 512};
constexpr const char* kPages[] = {"A4", "A3", "10x5000", "5000x10"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string& scratch = fuzz::ScratchDirectory();
  const std::string_view model(reinterpret_cast<const char*>(data) + 2, size - 2);
  const bool curves = (data[0] & 0x40) != 0;
  if (curves && fuzz::TooManyBlockCopies(model)) return 0;
  const std::string input = scratch + "/modello.dxf";
  fuzz::WriteWholeFile(input, model);

  WorkingState state;
  state.params.kind = static_cast<ProjectionKind>(data[1] % 14);
  state.params.centre = (data[1] & 0x80) != 0 ? Point3{0, 0, 1.6L} : Point3{0, -10, 0};
  state.params.radius = (data[1] & 0x80) != 0 ? 3 : 5;
  state.curves.on = curves;
  state.curves.flat = (data[0] & 0x80) != 0;
  const std::string output = fuzz::NameRunFiles(state);

  picture::DisplayList list;
  picture::PictureBuilder builder(list);
  SilentRunEvents events;
  try {
    TransformDxf(state, events, &builder);
  } catch (const fuzz::Stopped& stop) {
    if (stop.failureNumber != kFailureInvalidNumber && stop.failureNumber != kFailureOverflow &&
        stop.failureNumber != kFailureInvalidOperation && !(curves && (stop.failureNumber == kFailureBlockCycle || stop.failureNumber == kFailureTooManyEntities)))
      std::abort();
    return 0;
  }
  builder.Finish();
  if ((data[0] & 1) != 0) list.SetFrame(picture::FrameOfKind(state.params));

  const picture::PictureFormat formats[] = {picture::PictureFormat::Png, picture::PictureFormat::Svg,
                                            picture::PictureFormat::Pdf};
  const int which = (data[0] >> 1) % 3;
  picture::PictureSize pictureSize;
  if (which == 0) {
    pictureSize.pixels = kPixels[(data[0] >> 3) % 4];
  } else if (!picture::ReadPictureSize(kPages[(data[0] >> 3) % 4], formats[which], pictureSize)) {
    std::abort();
  }
  const std::string picturePath = scratch + "/" + kPictureNames[which];
  const picture::PictureWriteResult written =
      picture::WritePictureFile(list, picturePath, formats[which], pictureSize);
  if (!written) {
    std::fprintf(stderr, "picture not written: %s\n", picture::DescribePictureFailure(written.failure).c_str());
    std::abort();
  }
  const std::string picture = fuzz::ReadWholeFile(picturePath);
  const std::string_view signatures[] = {"\x89PNG\r\n", "<?xml", "%PDF-"};
  if (!std::string_view(picture).starts_with(signatures[which])) std::abort();
  if (which == 1 && Count(picture, "<g") != Count(picture, "</g>")) std::abort();
  // Nothing but the run's files and the picture.
  for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
    const std::string name = entry.path().filename().string();
    if (name != "modello.dxf" && name != "modello.hst" && name != "uscita.dxf" && name != "uscita.prp" &&
        name != "vista.png" && name != "vista.svg" && name != "vista.pdf") {
      std::fprintf(stderr, "left beside the picture: %s\n", name.c_str());
      std::abort();
    }
  }
  std::remove(picturePath.c_str());
  return 0;
}
