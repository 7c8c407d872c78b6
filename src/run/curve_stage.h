#pragma once

// The curve stage: the run's opt-in alternative to the point-by-point
// stage, an entity handler of the input's stream made of pieces with one
// job each:
//   the gatherer (entities/entity_gatherer.h): the entity section's stream
//     into whole entities;
//   the block expansion (run/block_expansion.h): INSERTs and DIMENSIONs
//     into their blocks' entities, each with its placement;
//   the projection (run/curve_projection.h): each placed entity decoded,
//     cut within the tolerance of its image and written;
//   the head's fields (run/curve_head.h): the handle seed and the extents,
//     set when the run ends;
//   the listing of the input's points (run/curve_listing.h).
// The head, the tables, the blocks section and the tail are copied, but
// for those fields.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dxf/tag_output.h"
#include "dxf/entity_assembler.h"
#include "dxf/head_definitions.h"
#include "entities/entity_gatherer.h"
#include "params/working_state.h"
#include "run/block_expansion.h"
#include "run/curve_counts.h"
#include "run/curve_head.h"
#include "run/curve_listing.h"
#include "run/curve_output.h"
#include "run/curve_projection.h"
#include "run/parallel_curves.h"
#include "run/placed_filter.h"
#include "run/guides.h"

namespace quilmora {

class TextFile;

class CurveStage final : public dxf::EntityHandler, private entities::GatheredSink, private PlacedSink {
 public:
  // `tolerance` > 0. `listing`, when given, gets a line for every group of
  // the input, with its point projection.
  CurveStage(const ProjectionParams& params, Real tolerance, dxf::TagOutput& writer, TextFile* listing);

  // The image written with Z 0 instead of the depth.
  void SetFlat(bool flat) {
    projection_.SetFlat(flat);
    work_.flat = flat;
  }
  // How faces are written; the default unless set.
  void SetFaces(FaceOutput faces) {
    projection_.SetFaces(faces);
    work_.faces = faces;
  }
  void SetFieldOfView(const FieldOfView& field) {
    projection_.SetFieldOfView(field);
    work_.field = field;
  }
  // The entities projected by `threads` workers (run/parallel_curves.h;
  // 0: one on every core); 1, the default: on the run's thread alone.
  // With a placed filter only when it has one for each worker; before the
  // first tag. With `bytes`, the
  // DXF writer that `closer` (the stage's writer) writes into alone.
  void SetThreads(unsigned threads, dxf::DxfWriter* bytes = nullptr, dxf::ModelCloser* closer = nullptr) {
    threads_ = CurveThreads(threads);
    bytes_ = bytes;
    closer_ = closer;
  }
  // The most entities the exploded blocks may hand on, 0 for none
  // (BlockExpansion::SetLimit); kDefaultMaxEntities unless set.
  void SetMaxEntities(std::uint64_t limit) { expansion_.SetLimit(limit); }
  // Told how far a large expansion is (curve_progress.h).
  void SetProgress(ExpansionProgress* progress) { expansion_.SetProgress(progress); }
  // Where the eye looks; straight along +Y unless set.
  void SetAim(const ViewAim& aim) {
    projection_.SetAim(aim);
    work_.aim = aim;
    if (listing_) listing_->SetAim(aim);
  }
  // The placed entities go through `filter` on their way to the projection
  // (none unless set); on several threads, through one `perWorker` makes
  // for each worker (on the run's thread alone when not given).
  void SetPlacedFilter(PlacedFilter* filter, std::function<std::unique_ptr<PlacedFilter>()> perWorker = {}) {
    filter_ = filter;
    work_.filters = std::move(perWorker);
  }
  // The perspective guides (run/guides.h) written after the model's
  // entities, the graticule every `stepDegrees`, the world's directions
  // taken through the aim; before the first tag.
  void SetGuides(Real stepDegrees, const FieldOfView& field, const ViewAim& aim);

  void OnTag(const dxf::Tag& tag, dxf::Part part) override;
  void OnEntityStart(const dxf::Tag& tag) override;
  void OnCoordinate(const dxf::CoordinateGroup& group) override;
  void OnEntityEnd() override;
  // After the input's end, before the writer's: the last entity, the
  // head's fields.
  void Finish();
  // A failure stops the run: what the workers made of the entities before
  // it is written first (and a failure among them thrown in its place).
  void FinishBeforeFailure() {
    if (parallel_) parallel_->Drain();
  }

  CurveCounts counts() const;
  // The input's name, for a stop's detail.
  void SetInputName(std::string name) { inputName_ = std::move(name); }

 private:
  void OnGathered(entities::GatheredEntity& entity) override;
  void OnPlaced(const entities::GatheredEntity& entity, const curves::Placement* placement,
                bool paperSpace) override {
    if (parallel_) parallel_->OnPlaced(entity, placement, paperSpace);
    else if (filter_ != nullptr) filter_->Take(entity, placement, paperSpace, projection_, handles_);
    else projection_.OnPlaced(entity, placement, paperSpace);
  }
  // The guides, at the entity section's end, and the box about them.
  void WriteGuides();
  // Where the stage's own lines go: through the workers' order when they
  // work.
  dxf::TagOutput& Out() { return parallel_ ? static_cast<dxf::TagOutput&>(*parallel_) : writer_; }
  void SeenInSection(std::string_view value) {
    if (parallel_) parallel_->Seen(value);
    else handles_.Seen(value);
  }
  // The box about what the projections wrote; false when empty.
  bool Extents(Point3& low, Point3& high) const;

  dxf::TagOutput& writer_;
  HandleBook handles_;
  CurveCounts counts_;
  CurveProjection projection_;
  PlacedFilter* filter_ = nullptr;
  BlockExpansion expansion_;
  entities::EntityGatherer gatherer_;
  CurveHead head_;
  std::optional<CurveListing> listing_;
  dxf::HeadDefinitions definitions_;
  dxf::HeadReader headReader_{definitions_};
  std::string inputName_;
  std::optional<Guides> guides_;
  bool guidesAny_ = false;
  Point3 guidesLow_, guidesHigh_;
  unsigned threads_ = 1;
  dxf::DxfWriter* bytes_ = nullptr;
  dxf::ModelCloser* closer_ = nullptr;
  CurveWork work_;
  std::optional<ParallelCurves> parallel_;  // after the rest, which its workers use
};

}  // namespace quilmora
