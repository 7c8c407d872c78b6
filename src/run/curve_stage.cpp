/*
 * Routes the input's tags by part: head tags feed the definitions and the handle book, entity tags
 * are gathered into whole entities, and tail tags are copied once the entities are finished. A
 * gathered entity goes through the expansion, which hands its placed entities back to this class
 * as their sink, and from there to the workers or the run's own projection. Setters that shape the
 * workers or the guides must come before the first entity, since the workers are set up there.
 */
#include "run/curve_stage.h"

#include "geometry/aim.h"

namespace quilmora {

CurveStage::CurveStage(const ProjectionParams& params, Real tolerance, dxf::TagOutput& writer, TextFile* listing)
    : writer_(writer),
      projection_(params, tolerance, writer, handles_, counts_),
      expansion_(handles_, *this),
      gatherer_(*this),
      head_(writer) {
  if (listing != nullptr) listing_.emplace(params, *listing);
  // Kept as a pointer, so the caller's parameters must outlive the stage.
  work_.params = &params;
  work_.tolerance = tolerance;
}

void CurveStage::OnTag(const dxf::Tag& tag, dxf::Part part) {
  if (part == dxf::Part::Head) {
    headReader_.Take(tag);
    if (tag.Is(5) || tag.Is(105)) handles_.Seen(tag.valueLine);
    if (!head_.Take(tag)) writer_.CopyTag(tag);
    return;
  }
  if (part == dxf::Part::Tail) {
    // The first tail tag closes the entity section: the last entity is flushed, then the workers
    // drained, so the guides follow the model and their box takes in all of it. Later tail tags
    // find the guides already written.
    if (gatherer_.gathering()) gatherer_.Flush();
    if (parallel_) parallel_->Drain();
    if (guides_ && !guides_->written()) WriteGuides();
    if (tag.Is(5) || tag.Is(105)) handles_.Seen(tag.valueLine);
    writer_.CopyTag(tag);
    return;
  }
  if (!gatherer_.gathering()) {
    // Through Out(), so that with workers the line keeps its place among their entities.
    Out().CopyTag(tag);
    return;
  }
  if (tag.Is(5)) SeenInSection(tag.valueLine);
  gatherer_.AddTag(tag);
}

void CurveStage::OnEntityStart(const dxf::Tag& tag) {
  // Built at the first entity, when the head has been read and its block definitions collected.
  if (!expansion_.built()) {
    expansion_.Build(definitions_, inputName_);
    if (threads_ > 1 && (filter_ == nullptr || work_.filters)) {
      work_.edges = guides_.has_value();
      parallel_.emplace(threads_, work_, writer_, handles_, guides_ ? &guides_->edges() : nullptr, bytes_, closer_);
      expansion_.SetHandles(parallel_->readerHandles());
    }
  }
  gatherer_.Start(tag);
}

void CurveStage::OnCoordinate(const dxf::CoordinateGroup& group) {
  ++counts_.points;
  // Without a listing, notTransformed is not raised here.
  if (listing_ && !listing_->List(counts_.points, group)) ++counts_.notTransformed;
  if (!gatherer_.gathering()) {
    dxf::TagOutput& out = Out();
    out.CopyTag(*group.x);
    if (group.y != nullptr) out.CopyTag(*group.y);
    if (group.z != nullptr) out.CopyTag(*group.z);
    return;
  }
  gatherer_.AddGroup(group);
}

void CurveStage::OnEntityEnd() { gatherer_.End(); }

void CurveStage::OnGathered(entities::GatheredEntity& entity) {
  ++counts_.entitiesRead;
  if (!parallel_) {
    expansion_.Take(entity);
    return;
  }
  // An entity handed on as it is goes to its batch without a copy.
  parallel_->SetTakeable(&entity);
  expansion_.Take(entity);
  // The entity may be taken without a copy only during this one call.
  parallel_->SetTakeable(nullptr);
}

void CurveStage::SetGuides(Real stepDegrees, const FieldOfView& field, const ViewAim& aim) {
  GuideTurn turn;
  if (!aim.IsDefault()) {
    const ViewFrame frame(aim, projection_.view().params().centre);
    turn = GuideTurn(frame.right(), frame.forward(), frame.up());
  }
  guides_.emplace(writer_, stepDegrees, field, turn);
  projection_.SetEdgeSink(&guides_->edges());
  head_.SetHook(&guides_->table());
}

void CurveStage::WriteGuides() {
  guidesAny_ = Extents(guidesLow_, guidesHigh_);
  guides_->Write(projection_.view(), projection_.out().flat(), guidesAny_, guidesLow_, guidesHigh_);
}

void CurveStage::Finish() {
  // Repeated for an input that ends without a tail; the guides are then unwritten and the model's
  // own box stands.
  if (gatherer_.gathering()) gatherer_.Flush();
  if (parallel_) parallel_->Drain();
  Point3 low, high;
  bool any = Extents(low, high);
  if (guides_) {
    // Given the handle book before FinalSeed is asked for below.
    guides_->Finish(handles_);
    if (guides_->written()) {
      any = guidesAny_;
      low = guidesLow_;
      high = guidesHigh_;
    }
  }
  head_.Finish(handles_.FinalSeed(), any, low, high);
}

CurveCounts CurveStage::counts() const {
  // Sums into a copy, so repeated calls add nothing twice: 5 entities projected and 3 of guides
  // give 8 each time.
  CurveCounts counts = counts_;
  counts.entitiesWritten = projection_.out().entitiesWritten();
  counts.verticesWritten = projection_.out().verticesWritten();
  if (parallel_) parallel_->AddCounts(counts);
  if (guides_) {
    counts.entitiesWritten += guides_->entitiesWritten();
    counts.verticesWritten += guides_->verticesWritten();
  }
  return counts;
}

bool CurveStage::Extents(Point3& low, Point3& high) const {
  bool any = projection_.out().Extents(low, high);
  if (parallel_) parallel_->MergeExtents(any, low, high);
  return any;
}

}  // namespace quilmora
