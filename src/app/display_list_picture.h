#pragma once

// The desktop's pictures as the window sees them: a display list that fits
// itself to the window (with the kind's frame) and paints itself with Cairo,
// exactly as the picture files draw it.

#include <memory>

#include "picture/display_list.h"
#include "platform/picture_source.h"

namespace quilmora {

class DisplayListPicture final : public platform::PictureSource {
 public:
  // Painted by `threads` threads (picture::DrawingThreads: 0, every core).
  explicit DisplayListPicture(std::shared_ptr<const picture::DisplayList> list, int threads = 0)
      : list_(std::move(list)), threads_(threads) {}

  const std::shared_ptr<const picture::DisplayList>& list() const { return list_; }

  platform::PictureView FitView(double width, double height, double margin) const override;
  void Paint(unsigned char* pixels, int width, int height, int stride, const platform::PictureView& view,
             double lineWidth) const override;

 private:
  std::shared_ptr<const picture::DisplayList> list_;
  int threads_;
};

// The list as a picture the window shows; null for null.
std::shared_ptr<const platform::PictureSource> PictureOf(std::shared_ptr<const picture::DisplayList> list);
// The list behind a picture made by PictureOf; null for null and for any
// other source.
std::shared_ptr<const picture::DisplayList> DisplayListOf(
    const std::shared_ptr<const platform::PictureSource>& source);

}  // namespace quilmora
