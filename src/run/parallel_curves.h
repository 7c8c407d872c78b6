#pragma once

// Curve mode over several cores. The reader (the curve stage, on the
// run's thread) gathers the entity section and explodes its blocks as
// ever, but each placed entity it would project is copied into a batch;
// a batch full, it goes to a pool of workers (oneTBB's task arena), each
// with a projection of its own (and the run's placed filter of its own in
// front of it, the hidden-line split, CurveWork::filters), which writes into a record of the calls it
// would make on the output (RecordedOutput). The batches are written back
// in their order (by the worker that finishes the oldest, one at a time)
// into the real output: so the output,
// the picture that follows it, the listing and the head's fields see the
// stream of the one-thread stage, call for call.
//
// What depends on the order is settled in the writer:
// - handles: the readers' and the workers' books hand out placeholders
//   (curve_output.h), numbered within each placed entity; the writer turns
//   them into the run's handles in the input's order, each entity's from
//   where the run's book stands when its turn comes;
// - the handles seen in the input between entities, in their place;
// - the edges told to the guides (their lengths are summed in floating
//   point), replayed in order;
// - a failure of a worker: the batch is written up to it, then it is
//   thrown, so the first failure in the input's order stops the run.
// Counts are sums and the box a minimum and maximum: taken at the end.
//
// A batch closes at a fixed amount of work (its entities, or the bytes of
// their lines), never at a time or a thread count, and at most two more
// batches than there are workers are held: memory stays bounded whatever
// the model's size, an INSERT that explodes into millions of entities
// included.
//
// Why the order is kept here and not by oneTBB's parallel_pipeline (an
// in-order input filter, a parallel transform, an in-order output filter),
// which is made for this shape: its input filter is called for the next
// batch and must return it, while this reader is pushed: the assembler
// drives the stage tag by tag (dxf/entity_assembler.h), and a batch fills
// in the middle of those calls, deep in the block expansion. To be pulled
// the reader would need a thread of its own feeding the pipeline through
// a queue (the plumbing the library is there to spare) or the assembler
// turned into a pull reader of the entity section. So the hand-over and
// the workers' threads are the library's (a task arena), and the order is
// kept by one mutex over the batches in flight, written by whichever
// worker finishes the oldest.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "curves/edge_chain.h"
#include "curves/placement.h"
#include "dxf/tag_output.h"
#include "entities/gathered_entity.h"
#include "params/working_state.h"
#include "run/block_expansion.h"
#include "run/curve_counts.h"
#include "run/curve_output.h"
#include "run/placed_filter.h"

namespace quilmora {

namespace dxf {
class DxfWriter;
class ModelCloser;
}  // namespace dxf

class CurveProjection;

// The calls made on an output, recorded into a log of bytes, to be made
// again on another (Replay). A value line that is a handle's placeholder
// is kept as its index. The head's fields are no part of it.
//
// As bytes (SetBytes), the log holds instead the bytes the DXF writer would
// write for the calls, in blocks between the placeholders, and what a
// model closer in front of the writer would make of them (Passed): a run
// without a picture writes each block at once.
class RecordedOutput final : public dxf::TagOutput {
 public:
  // The log the calls go to, appended.
  void SetLog(std::string* log) { log_ = log; }
  void SetBytes(bool bytes) { bytes_ = bytes; }
  // The calls so far as a model closer follows them: whether they left a
  // code line waiting (an odd count of lines) and the code of the last tag
  // copied when it was the last written (else -1); false when there were
  // none. Begins anew.
  bool EndCalls(bool& oddLines, std::int32_t& lastCode);

  void CopyTag(const dxf::Tag& tag) override;
  void CopyStreamLine(std::string_view line) override;
  void WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y, const Real& z) override;
  void WriteLine(std::string_view line) override;
  void WriteTag(std::int32_t code, std::string_view value) override;
  Field ReserveField(std::size_t width) override;
  bool SetField(const Field& field, std::string_view text) override;

  // The calls of `log` made on `out`; placeholder k given the handle
  // `firstHandle` + k.
  static void Replay(std::string_view log, dxf::TagOutput& out, std::uint64_t firstHandle);
  // The same for a log of bytes, written by `writer`.
  static void ReplayBytes(std::string_view log, dxf::DxfWriter& writer, std::uint64_t firstHandle);

 private:
  void Text(std::string_view text, std::size_t padding);
  // Bytes appended to the open block.
  void Append(std::string_view bytes);
  void EndBlock();
  void HandleLine(std::uint64_t index);
  std::string* log_ = nullptr;
  bool bytes_ = false;
  std::size_t open_ = std::string::npos;  // the open block's length in the log
  bool any_ = false, odd_ = false;
  std::int32_t lastCode_ = -1;
};

// How the workers' projections are set: as the stage's own.
struct CurveWork {
  const ProjectionParams* params = nullptr;
  Real tolerance = 0;
  bool flat = false;
  FaceOutput faces = kDefaultFaceOutput;
  FieldOfView field;
  ViewAim aim;
  bool edges = false;  // the edges are told to the guides
  // Each worker's own filter in front of its projection (none when empty),
  // taking its handles from the worker's book.
  std::function<std::unique_ptr<PlacedFilter>()> filters;
};

// The most work a batch holds: placed entities, and the bytes of their
// lines (about the input's text they were read from).
inline constexpr std::size_t kBatchEntities = 1024;
inline constexpr std::size_t kBatchBytes = 32 * 1024;
// The batches the reader may have queued or running beyond one per worker.
inline constexpr std::size_t kBatchesAhead = 2;
// For tests: batches of at most `entities` entities and `bytes` bytes (0:
// the usual size).
void SetCurveBatchSizeForTests(std::size_t entities, std::size_t bytes = 0);

// The threads of a run of `threads` asked (0: every core).
unsigned CurveThreads(unsigned threads);

class ParallelCurves final : public dxf::TagOutput, public PlacedSink {
 public:
  // `threads` workers (> 1) writing, through the writer, into `out`, whose
  // handles come from `handles`; the edges go to `edgeSink` when given.
  // With `bytes` and `closer`: `out` is `closer` in front of the DXF writer
  // `bytes`, which gets the workers' bytes in blocks.
  ParallelCurves(unsigned threads, const CurveWork& work, dxf::TagOutput& out, HandleBook& handles,
                 curves::EdgeSink* edgeSink, dxf::DxfWriter* bytes = nullptr, dxf::ModelCloser* closer = nullptr);
  ~ParallelCurves() override;
  ParallelCurves(const ParallelCurves&) = delete;
  ParallelCurves& operator=(const ParallelCurves&) = delete;

  // The book the reader's block expansion takes its handles from.
  HandleBook& readerHandles() { return readerBook_; }
  // A handle read in the input, in its place among the entities.
  void Seen(std::string_view value);

  // The entity OnPlaced may take as it is (exchanged for room of its own),
  // not copy; none when null.
  void SetTakeable(entities::GatheredEntity* entity) { takeable_ = entity; }
  // A placed entity, for a worker to project.
  void OnPlaced(const entities::GatheredEntity& entity, const curves::Placement* placement,
                bool paperSpace) override;

  // Every batch written; the first failure among them thrown.
  void Drain();

  // The reader's own lines: in their place in the stream.
  void CopyTag(const dxf::Tag& tag) override;
  void CopyStreamLine(std::string_view line) override;
  void WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y, const Real& z) override;
  void WriteLine(std::string_view line) override;
  void WriteTag(std::int32_t code, std::string_view value) override;
  // The head's fields: after every batch.
  Field ReserveField(std::size_t width) override;
  bool SetField(const Field& field, std::string_view text) override;

  // After Drain: what the workers counted and wrote, added to `counts`
  // (but for points and entities read), and the box about it merged into
  // `any`, `low`, `high`.
  void AddCounts(CurveCounts& counts) const;
  void MergeExtents(bool& any, Point3& low, Point3& high) const;

 private:
  struct Worker;
  struct Batch;
  struct Arena;

  // The reader's lines go straight to the output when nothing waits.
  bool Idle();
  dxf::TagOutput& ReaderOutput();
  Batch& Current();
  void Close();
  void Work(Batch& batch);
  void WriteInOrder(Batch* finished);
  void Write(Batch& batch);
  [[noreturn]] void ThrowFailure();
  void WaitAll();

  unsigned threads_;
  CurveWork work_;
  dxf::TagOutput& out_;
  HandleBook& handles_;
  curves::EdgeSink* edgeSink_;
  dxf::DxfWriter* bytes_;
  dxf::ModelCloser* closer_;
  HandleBook readerBook_;
  entities::GatheredEntity* takeable_ = nullptr;
  RecordedOutput readerRecord_;
  std::size_t batchEntities_;
  std::size_t batchBytes_;
  std::size_t maxInFlight_;  // batches queued, running or waiting to be written
  std::unique_ptr<Batch> current_;
  std::deque<std::unique_ptr<Batch>> inFlight_;
  std::vector<std::unique_ptr<Batch>> spare_;
  std::vector<std::unique_ptr<Worker>> workers_;  // every one made
  std::vector<Worker*> idle_;                      // those free
  std::mutex mutex_;
  std::condition_variable done_;
  // Under the mutex: the batches queued and running, the writer at work,
  // the first failure written.
  std::size_t running_ = 0;
  bool writing_ = false;
  std::exception_ptr failure_;
  bool failed_ = false;  // the failure has gone out (the reader's alone)
  std::unique_ptr<Arena> arena_;
};

}  // namespace quilmora
