#pragma once

// The head's fields curve mode sets when the run ends, their values'
// fields reserved as the head is copied:
// - $HANDSEED, above every handle written;
// - $EXTMIN and $EXTMAX, the box about the image written, so that a CAD
//   program's zoom to extents shows it; a model whose image is empty keeps
//   its own values.

#include <string>
#include <string_view>

#include "dxf/tag_output.h"
#include "geometry/projection.h"

namespace quilmora {

// What else takes the head's tags first (the guides' layers): true when it
// has written the tag itself.
class HeadHook {
 public:
  virtual ~HeadHook() = default;
  virtual bool Take(const dxf::Tag& tag) = 0;
};

class CurveHead {
 public:
  explicit CurveHead(dxf::TagOutput& writer) : writer_(writer) {}
  // Sees every head tag before the fields; none unless set.
  void SetHook(HeadHook* hook) { hook_ = hook; }

  // A tag of the head: true when it is one of the fields, its code line
  // written and its value's field reserved; false for the caller to copy.
  bool Take(const dxf::Tag& tag);
  // The fields set: the seed (when the head has one), the box when `any`
  // (from `low` to `high`).
  void Finish(std::string_view seed, bool any, const Point3& low, const Point3& high);

 private:
  // A head tag of $EXTMIN or $EXTMAX; false for any other tag.
  bool Extent(const dxf::Tag& tag);

  dxf::TagOutput& writer_;
  HeadHook* hook_ = nullptr;
  bool seedNext_ = false;  // the next head tag holds the handle seed
  bool hasSeed_ = false;
  dxf::TagOutput::Field seedField_;
  // The extents: the coordinate the next tag holds (0 to 5: $EXTMIN's X, Y,
  // Z, $EXTMAX's), -1 for none; each one's field and value as read.
  int extentNext_ = -1;
  struct Field {
    bool reserved = false;
    dxf::TagOutput::Field field;
    std::string read;
  };
  Field extents_[6];
};

}  // namespace quilmora
