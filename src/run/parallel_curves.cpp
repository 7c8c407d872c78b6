#include "run/parallel_curves.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include "dxf/dxf_writer.h"
#include "dxf/model_closer.h"
#include "run/curve_projection.h"

namespace quilmora {
namespace {

// What the writer may read past the start of a tag it copies (a usual
// tag's block of 48 bytes), and past a stream line's (16 bytes); a line it
// is given is read to its end alone.
constexpr std::size_t kTagPadding = 48;
constexpr std::size_t kLinePadding = 16;

enum Op : char {
  kBytes = 'B',        // a block of bytes as written

  kCopyTag = 'C',      // a tag as read
  kCopyHandle = 'P',   // a tag whose value is a placeholder
  kStreamLine = 'S',
  kLine = 'L',
  kHandleLine = 'H',   // a line that is a placeholder
  kTag = 'T',
};
enum Flag : unsigned char { kIsCode = 1, kHasValue = 2, kValueIsWord = 4, kAsRead = 8 };

template <typename T>
void Put(std::string& log, const T& value) {
  log.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A text, its length first and `padding` bytes behind it.
void PutText(std::string& log, std::string_view text, std::size_t padding) {
  Put(log, static_cast<std::uint32_t>(text.size()));
  log.append(text);
  log.append(padding, '\0');
}

class LogReader {
 public:
  explicit LogReader(std::string_view log) : at_(log.data()), end_(log.data() + log.size()) {}
  bool more() const { return at_ < end_; }
  template <typename T>
  T Get() {
    T value;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::string_view Text(std::size_t padding) {
    const auto size = Get<std::uint32_t>();
    const std::string_view text(at_, size);
    at_ += size + padding;
    return text;
  }

 private:
  const char* at_;
  const char* end_;
};

std::atomic<std::size_t> testBatchEntities{0};
std::atomic<std::size_t> testBatchBytes{0};

// A batch handed to the arena: oneTBB's queue orders what the reader wrote
// before the worker reads it, but the library is not built for
// ThreadSanitizer, which is told of the hand-over here.
#if defined(__SANITIZE_THREAD__)
char handOver;
void BeforeHandOver() { __tsan_release(&handOver); }
void AfterHandOver() { __tsan_acquire(&handOver); }
#else
void BeforeHandOver() {}
void AfterHandOver() {}
#endif

}  // namespace

void SetCurveBatchSizeForTests(std::size_t entities, std::size_t bytes) {
  testBatchEntities.store(entities);
  testBatchBytes.store(bytes);
}

unsigned CurveThreads(unsigned threads) {
  if (threads != 0) return threads;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

// ---- RecordedOutput

void RecordedOutput::Text(std::string_view text, std::size_t padding) { PutText(*log_, text, padding); }

void RecordedOutput::Append(std::string_view bytes) {
  std::string& log = *log_;
  if (open_ == std::string::npos) {
    log.push_back(kBytes);
    open_ = log.size();
    Put(log, std::uint32_t{0});
  }
  log.append(bytes);
}

void RecordedOutput::EndBlock() {
  if (open_ == std::string::npos) return;
  const auto size = static_cast<std::uint32_t>(log_->size() - open_ - sizeof(std::uint32_t));
  std::memcpy(log_->data() + open_, &size, sizeof size);
  open_ = std::string::npos;
}

void RecordedOutput::HandleLine(std::uint64_t index) {
  EndBlock();
  log_->push_back(kHandleLine);
  Put(*log_, index);
}

bool RecordedOutput::EndCalls(bool& oddLines, std::int32_t& lastCode) {
  EndBlock();
  const bool any = any_;
  oddLines = odd_;
  lastCode = lastCode_;
  any_ = odd_ = false;
  lastCode_ = -1;
  return any;
}

void RecordedOutput::CopyTag(const dxf::Tag& tag) {
  std::string& log = *log_;
  std::uint64_t index = 0;
  if (bytes_) {
    // As the model closer follows it, then as the writer writes it.
    any_ = true;
    lastCode_ = tag.isCode ? tag.code : -1;
    if (!tag.hasValue) odd_ = !odd_;
    if ((tag.code == 5 || tag.code == 330) && tag.isCode && tag.hasValue && !tag.valueLine.empty() &&
        tag.valueLine[0] == kPlaceholderMark[0] && ReadPlaceholder(tag.valueLine, index)) {
      Append(tag.codeLine);
      Append("\r\n");
      HandleLine(index);
      return;
    }
    if (!tag.asRead.empty() && tag.asRead.size() <= 48) {
      Append(tag.asRead);
      return;
    }
    Append(tag.codeLine);
    Append("\r\n");
    if (tag.hasValue) {
      Append(tag.valueLine);
      Append("\r\n");
    }
    return;
  }
  unsigned char flags = (tag.isCode ? kIsCode : 0) | (tag.hasValue ? kHasValue : 0) |
                        (tag.valueIsWord ? kValueIsWord : 0);
  // Only a handle or an owner the stage set is a placeholder.
  if ((tag.code == 5 || tag.code == 330) && tag.isCode && tag.hasValue && !tag.valueLine.empty() &&
      tag.valueLine[0] == kPlaceholderMark[0] && ReadPlaceholder(tag.valueLine, index)) {
    log.push_back(kCopyHandle);
    Put(log, flags);
    Put(log, tag.code);
    Put(log, tag.line);
    Text(tag.codeLine, kTagPadding);
    Put(log, index);
    return;
  }
  if (!tag.asRead.empty()) flags |= kAsRead;
  log.push_back(kCopyTag);
  Put(log, flags);
  Put(log, tag.code);
  Put(log, tag.line);
  if (!tag.asRead.empty()) {
    // Both lines lie within the tag as read.
    Text(tag.asRead, kTagPadding);
    Put(log, static_cast<std::uint32_t>(tag.codeLine.data() - tag.asRead.data()));
    Put(log, static_cast<std::uint32_t>(tag.codeLine.size()));
    Put(log, static_cast<std::uint32_t>(tag.valueLine.data() - tag.asRead.data()));
    Put(log, static_cast<std::uint32_t>(tag.valueLine.size()));
    return;
  }
  Text(tag.codeLine, kTagPadding);
  Text(tag.valueLine, kTagPadding);
}

void RecordedOutput::CopyStreamLine(std::string_view line) {
  if (bytes_) {
    any_ = true;
    odd_ = !odd_;
    lastCode_ = -1;
    Append(line);
    Append("\r\n");
    return;
  }
  log_->push_back(kStreamLine);
  Text(line, kLinePadding);
}

void RecordedOutput::WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y,
                                const Real& z) {
  // As the writer and the tee write a group: each code line as a stream
  // line, its field as a line; formatted here, in the worker.
  char room[dxf::DxfWriter::kFieldRoom];
  const Real* const values[3] = {&x, &y, &z};
  if (bytes_) {
    // Six lines: the closer's count keeps its parity.
    any_ = true;
    lastCode_ = -1;
    for (int i = 0; i < 3; ++i) {
      Append(codeLines[i]);
      Append("\r\n");
      Append(dxf::DxfWriter::FieldText(*values[i], room));
      Append("\r\n");
    }
    return;
  }
  for (int i = 0; i < 3; ++i) {
    CopyStreamLine(codeLines[i]);
    WriteLine(dxf::DxfWriter::FieldText(*values[i], room));
  }
}

void RecordedOutput::WriteLine(std::string_view line) {
  std::uint64_t index = 0;
  const bool handle = !line.empty() && line[0] == kPlaceholderMark[0] && ReadPlaceholder(line, index);
  if (bytes_) {
    any_ = true;
    odd_ = !odd_;
    lastCode_ = -1;
    if (handle) {
      HandleLine(index);
      return;
    }
    Append(line);
    Append("\r\n");
    return;
  }
  if (handle) {
    log_->push_back(kHandleLine);
    Put(*log_, index);
    return;
  }
  log_->push_back(kLine);
  Text(line, 0);
}

void RecordedOutput::WriteTag(std::int32_t code, std::string_view value) {
  if (bytes_) {
    any_ = true;
    lastCode_ = -1;
    Append(dxf::CodeLineOf(code));
    Append("\r\n");
    Append(value);
    Append("\r\n");
    return;
  }
  log_->push_back(kTag);
  Put(*log_, code);
  Text(value, 0);
}

dxf::TagOutput::Field RecordedOutput::ReserveField(std::size_t) { return {}; }
bool RecordedOutput::SetField(const Field&, std::string_view) { return false; }

void RecordedOutput::Replay(std::string_view log, dxf::TagOutput& out, std::uint64_t firstHandle) {
  LogReader in(log);
  // A handle's text, with room behind it as behind a stream line.
  char handle[32 + kTagPadding] = {};
  const auto handleText = [&](std::uint64_t index) {
    const std::string text = HandleBook::Text(firstHandle + index);
    std::memset(handle, 0, sizeof handle);
    std::memcpy(handle, text.data(), text.size());
    return std::string_view(handle, text.size());
  };
  while (in.more()) {
    const char op = in.Get<char>();
    switch (op) {
      case kCopyTag:
      case kCopyHandle: {
        const auto flags = in.Get<unsigned char>();
        dxf::Tag tag;
        tag.code = in.Get<std::int32_t>();
        tag.line = in.Get<long>();
        tag.isCode = (flags & kIsCode) != 0;
        tag.hasValue = (flags & kHasValue) != 0;
        tag.valueIsWord = (flags & kValueIsWord) != 0;
        if (op == kCopyHandle) {
          tag.codeLine = in.Text(kTagPadding);
          tag.valueLine = handleText(in.Get<std::uint64_t>());
        } else if ((flags & kAsRead) != 0) {
          tag.asRead = in.Text(kTagPadding);
          const auto codeAt = in.Get<std::uint32_t>();
          const auto codeSize = in.Get<std::uint32_t>();
          const auto valueAt = in.Get<std::uint32_t>();
          const auto valueSize = in.Get<std::uint32_t>();
          tag.codeLine = tag.asRead.data() == nullptr ? std::string_view() : std::string_view(tag.asRead.data() + codeAt, codeSize);
          tag.valueLine = std::string_view(tag.asRead.data() + valueAt, valueSize);
        } else {
          tag.codeLine = in.Text(kTagPadding);
          tag.valueLine = in.Text(kTagPadding);
        }
        out.CopyTag(tag);
        break;
      }
      case kStreamLine: out.CopyStreamLine(in.Text(kLinePadding)); break;
      case kLine: out.WriteLine(in.Text(0)); break;
      case kHandleLine: out.WriteLine(handleText(in.Get<std::uint64_t>())); break;
      case kTag: {
        const auto code = in.Get<std::int32_t>();
        out.WriteTag(code, in.Text(0));
        break;
      }
      default: return;
    }
  }
}

void RecordedOutput::ReplayBytes(std::string_view log, dxf::DxfWriter& writer, std::uint64_t firstHandle) {
  LogReader in(log);
  while (in.more()) {
    const char op = in.Get<char>();
    if (op == kBytes) {
      // A block ends with its line end, which the writer adds.
      const std::string_view block = in.Text(0);
      writer.WriteLine(block.substr(0, block.size() - 2));
    } else if (op == kHandleLine) {
      writer.WriteLine(HandleBook::Text(firstHandle + in.Get<std::uint64_t>()));
    } else {
      return;
    }
  }
}

// ---- The workers and the batches

// The arena's N threads, none of them the reader's: the library's limit
// (by default one less than the cores) raised to them while the run lasts.
// Another limit may hold at the same time, the lowest one ruling (the ray
// kernel's, which keeps its threads within the cores the process may use):
// the arena asks for no more workers than that leaves, or the library would
// warn on standard error. What is written does not depend on it.
struct ParallelCurves::Arena {
  explicit Arena(unsigned threads)
      : limit(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads) + 1),
        arena(Workers(threads), 0) {}
  static int Workers(unsigned threads) {
    const std::size_t allowed = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    return static_cast<int>(std::clamp<std::size_t>(allowed > 1 ? allowed - 1 : 1, 1, threads));
  }
  tbb::global_control limit;
  tbb::task_arena arena;
};

// The edges told to the guides, recorded.
class EdgeRecord final : public curves::EdgeSink {
 public:
  void SetTarget(std::vector<std::array<Point3, 2>>* target) { target_ = target; }
  void OnEdge(const Point3& a, const Point3& b) override { target_->push_back({a, b}); }

 private:
  std::vector<std::array<Point3, 2>>* target_ = nullptr;
};

struct ParallelCurves::Worker {
  explicit Worker(const CurveWork& work) : projection(*work.params, work.tolerance, out, handles, counts) {
    projection.SetFlat(work.flat);
    projection.SetFaces(work.faces);
    projection.SetFieldOfView(work.field);
    projection.SetAim(work.aim);
    if (work.edges) projection.SetEdgeSink(&edges);
    if (work.filters) filter = work.filters();
  }
  CurveCounts counts;
  HandleBook handles;
  RecordedOutput out;
  EdgeRecord edges;
  CurveProjection projection;
  std::unique_ptr<PlacedFilter> filter;
};

struct ParallelCurves::Batch {
  struct Job {
    entities::GatheredEntity entity;
    curves::Placement placement;
    bool placed = false;
    bool paperSpace = false;
    std::uint64_t readerHandles = 0;  // placeholders the reader gave it
    std::uint64_t handles = 0;        // all it took
    std::size_t outEnd = 0;           // its end in `out`
    std::size_t edgesEnd = 0;         // and in `edges`
    // As bytes: what the closer makes of its calls (RecordedOutput::EndCalls).
    bool called = false, oddLines = false;
    std::int32_t lastCode = -1;
  };
  enum class Kind : unsigned char { Raw, Job, Seen, Skip };
  struct Event {
    Kind kind;
    std::size_t a = 0, b = 0;  // Raw: the range of `raw`; Job: its index; Seen: of `seen`; Skip: the count
  };

  void Clear() {
    raw.clear();
    out.clear();
    jobCount = 0;
    bytes = 0;
    events.clear();
    seen.clear();
    edges.clear();
    failure = nullptr;
    failedJob = 0;
    done = false;
  }

  std::string raw;  // the reader's lines
  std::string out;  // the workers'
  std::vector<std::unique_ptr<Job>> jobs;  // the first jobCount in use
  std::size_t jobCount = 0;
  std::size_t bytes = 0;  // of the jobs' entities' lines
  std::vector<Event> events;
  std::vector<std::string> seen;
  std::vector<std::array<Point3, 2>> edges;
  std::exception_ptr failure;
  std::size_t failedJob = 0;
  bool done = false;  // under the mutex
};

ParallelCurves::ParallelCurves(unsigned threads, const CurveWork& work, dxf::TagOutput& out, HandleBook& handles,
                               curves::EdgeSink* edgeSink, dxf::DxfWriter* bytes, dxf::ModelCloser* closer)
    : threads_(std::max(1u, threads)),
      work_(work),
      out_(out),
      handles_(handles),
      edgeSink_(edgeSink),
      bytes_(bytes != nullptr && closer != nullptr ? bytes : nullptr),
      closer_(closer),
      batchEntities_(testBatchEntities.load() != 0 ? testBatchEntities.load() : kBatchEntities),
      batchBytes_(testBatchBytes.load() != 0 ? testBatchBytes.load() : kBatchBytes),
      maxInFlight_(static_cast<std::size_t>(threads_) + kBatchesAhead),
      arena_(std::make_unique<Arena>(threads_)) {
  readerBook_.StartPlaceholders(0);
}

ParallelCurves::~ParallelCurves() { WaitAll(); }

void ParallelCurves::WaitAll() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
}

bool ParallelCurves::Idle() {
  if (current_ != nullptr && !current_->events.empty()) return false;
  std::lock_guard lock(mutex_);
  return inFlight_.empty() && !writing_;
}

ParallelCurves::Batch& ParallelCurves::Current() {
  if (current_ == nullptr) {
    std::unique_ptr<Batch> spare;
    {
      std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        spare = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    current_ = spare != nullptr ? std::move(spare) : std::make_unique<Batch>();
  }
  return *current_;
}

dxf::TagOutput& ParallelCurves::ReaderOutput() {
  if (Idle()) return out_;
  Batch& batch = Current();
  if (batch.events.empty() || batch.events.back().kind != Batch::Kind::Raw) {
    batch.events.push_back({Batch::Kind::Raw, batch.raw.size(), batch.raw.size()});
  }
  readerRecord_.SetLog(&batch.raw);
  return readerRecord_;
}

// The reader's record ends where the raw log ends.
#define QUILMORA_READER_CALL(call)                                        \
  do {                                                                    \
    dxf::TagOutput& target = ReaderOutput();                              \
    target.call;                                                          \
    if (&target != &out_) current_->events.back().b = current_->raw.size(); \
  } while (false)

void ParallelCurves::CopyTag(const dxf::Tag& tag) { QUILMORA_READER_CALL(CopyTag(tag)); }
void ParallelCurves::CopyStreamLine(std::string_view line) { QUILMORA_READER_CALL(CopyStreamLine(line)); }
void ParallelCurves::WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y,
                                const Real& z) {
  QUILMORA_READER_CALL(WriteGroup(codeLines, x, y, z));
}
void ParallelCurves::WriteLine(std::string_view line) { QUILMORA_READER_CALL(WriteLine(line)); }
void ParallelCurves::WriteTag(std::int32_t code, std::string_view value) {
  QUILMORA_READER_CALL(WriteTag(code, value));
}

#undef QUILMORA_READER_CALL

dxf::TagOutput::Field ParallelCurves::ReserveField(std::size_t width) {
  Drain();
  return out_.ReserveField(width);
}

bool ParallelCurves::SetField(const Field& field, std::string_view text) {
  Drain();
  return out_.SetField(field, text);
}

void ParallelCurves::Seen(std::string_view value) {
  if (Idle() && readerBook_.next() == 0) {
    handles_.Seen(value);
    return;
  }
  Batch& batch = Current();
  if (readerBook_.next() != 0) {
    // Handles the reader gave an entity it did not hand on.
    batch.events.push_back({Batch::Kind::Skip, readerBook_.next(), 0});
    readerBook_.StartPlaceholders(0);
  }
  batch.events.push_back({Batch::Kind::Seen, batch.seen.size(), 0});
  batch.seen.emplace_back(value);
}

void ParallelCurves::OnPlaced(const entities::GatheredEntity& entity, const curves::Placement* placement,
                              bool paperSpace) {
  Batch& batch = Current();
  if (batch.jobCount == batch.jobs.size()) batch.jobs.push_back(std::make_unique<Batch::Job>());
  Batch::Job& job = *batch.jobs[batch.jobCount];
  if (&entity == takeable_) {
    takeable_->Swap(job.entity);
    takeable_ = nullptr;
  } else {
    job.entity.CopySealed(entity);
  }
  job.placed = placement != nullptr;
  if (placement != nullptr) job.placement = *placement;
  job.paperSpace = paperSpace;
  job.readerHandles = readerBook_.next();
  readerBook_.StartPlaceholders(0);
  batch.events.push_back({Batch::Kind::Job, batch.jobCount, 0});
  ++batch.jobCount;
  batch.bytes += job.entity.textSize();
  if (batch.jobCount >= batchEntities_ || batch.bytes >= batchBytes_) Close();
}

void ParallelCurves::Close() {
  if (current_ == nullptr || current_->events.empty()) return;
  Batch* batch = current_.get();
  std::unique_lock lock(mutex_);
  inFlight_.push_back(std::move(current_));
  ++running_;
  lock.unlock();
  BeforeHandOver();
  arena_->arena.enqueue([this, batch] {
    AfterHandOver();
    Work(*batch);
    WriteInOrder(batch);
  });
  // At most kBatchesAhead more batches than workers wait: beyond that the
  // reader only took the cores from the workers and filled memory.
  lock.lock();
  done_.wait(lock, [this] { return inFlight_.size() <= maxInFlight_ || failure_; });
  if (failure_) {
    lock.unlock();
    ThrowFailure();
  }
}

// The worker that finished a batch writes, if no other is writing, every
// batch from the oldest on that is ready; the one writing takes up what
// the others finish meanwhile.
void ParallelCurves::WriteInOrder(Batch* finished) {
  std::unique_lock lock(mutex_);
  finished->done = true;
  if (!writing_) {
    writing_ = true;
    while (!inFlight_.empty() && inFlight_.front()->done && !failure_) {
      std::unique_ptr<Batch> batch = std::move(inFlight_.front());
      inFlight_.pop_front();
      done_.notify_all();  // room for the reader
      lock.unlock();
      std::exception_ptr failure;
      try {
        Write(*batch);
      } catch (...) {
        failure = std::current_exception();
      }
      batch->Clear();
      lock.lock();
      spare_.push_back(std::move(batch));
      if (failure) failure_ = failure;
    }
    writing_ = false;
  }
  // Told under the lock, so that the stage outlives the telling.
  --running_;
  done_.notify_all();
}

void ParallelCurves::ThrowFailure() {
  WaitAll();
  failed_ = true;
  std::rethrow_exception(failure_);
}

void ParallelCurves::Work(Batch& batch) {
  Worker* worker = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      worker = idle_.back();
      idle_.pop_back();
    }
  }
  try {
    if (worker == nullptr) {
      auto made = std::make_unique<Worker>(work_);
      worker = made.get();
      std::lock_guard lock(mutex_);
      workers_.push_back(std::move(made));
    }
  } catch (...) {
    batch.failure = std::current_exception();
    batch.failedJob = 0;
    for (std::size_t j = 0; j < batch.jobCount; ++j) batch.jobs[j]->outEnd = batch.jobs[j]->edgesEnd = 0;
    return;
  }
  worker->out.SetLog(&batch.out);
  worker->out.SetBytes(bytes_ != nullptr);
  worker->edges.SetTarget(&batch.edges);
  for (std::size_t j = 0; j < batch.jobCount; ++j) {
    Batch::Job& job = *batch.jobs[j];
    worker->handles.StartPlaceholders(job.readerHandles);
    try {
      const curves::Placement* placement = job.placed ? &job.placement : nullptr;
      if (worker->filter != nullptr) {
        worker->filter->Take(job.entity, placement, job.paperSpace, worker->projection, worker->handles);
      } else {
        worker->projection.OnPlaced(job.entity, placement, job.paperSpace);
      }
    } catch (...) {
      batch.failure = std::current_exception();
      batch.failedJob = j;
    }
    job.handles = worker->handles.next();
    job.called = worker->out.EndCalls(job.oddLines, job.lastCode);
    job.outEnd = batch.out.size();
    job.edgesEnd = batch.edges.size();
    if (batch.failure) break;
  }
  std::lock_guard lock(mutex_);
  idle_.push_back(worker);
}

void ParallelCurves::Write(Batch& batch) {
  std::size_t outAt = 0, edgesAt = 0;
  for (const Batch::Event& event : batch.events) {
    switch (event.kind) {
      case Batch::Kind::Raw:
        RecordedOutput::Replay(std::string_view(batch.raw).substr(event.a, event.b - event.a), out_, 0);
        break;
      case Batch::Kind::Seen: handles_.Seen(batch.seen[event.a]); break;
      case Batch::Kind::Skip: handles_.Skip(event.a); break;
      case Batch::Kind::Job: {
        const Batch::Job& job = *batch.jobs[event.a];
        const bool failed = batch.failure && event.a == batch.failedJob;
        const std::string_view log = std::string_view(batch.out).substr(outAt, job.outEnd - outAt);
        if (bytes_ != nullptr) {
          RecordedOutput::ReplayBytes(log, *bytes_, handles_.next());
          if (job.called) closer_->Passed(job.oddLines, job.lastCode);
        } else {
          RecordedOutput::Replay(log, out_, handles_.next());
        }
        handles_.Skip(job.handles);
        if (edgeSink_ != nullptr) {
          for (std::size_t e = edgesAt; e < job.edgesEnd; ++e) edgeSink_->OnEdge(batch.edges[e][0], batch.edges[e][1]);
        }
        outAt = job.outEnd;
        edgesAt = job.edgesEnd;
        if (failed) std::rethrow_exception(batch.failure);
        break;
      }
    }
  }
}

void ParallelCurves::Drain() {
  if (failed_) return;
  Close();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return (inFlight_.empty() && !writing_) || failure_; });
  if (failure_) {
    lock.unlock();
    ThrowFailure();
  }
}

void ParallelCurves::AddCounts(CurveCounts& counts) const {
  for (const auto& worker : workers_) {
    const CurveCounts& c = worker->counts;
    counts.notTransformed += c.notTransformed;
    counts.entitiesWritten += worker->projection.out().entitiesWritten();
    counts.verticesWritten += worker->projection.out().verticesWritten();
    for (const auto& [type, n] : c.leftOut) counts.leftOut[type] += n;
    for (const auto& [type, n] : c.copied) counts.copied[type] += n;
    for (const auto& [type, n] : c.malformed) counts.malformed[type] += n;
    counts.undefinedBlocks += c.undefinedBlocks;
    counts.hatches += c.hatches;
  }
}

void ParallelCurves::MergeExtents(bool& any, Point3& low, Point3& high) const {
  for (const auto& worker : workers_) {
    Point3 l, h;
    if (!worker->projection.out().Extents(l, h)) continue;
    if (!any) {
      low = l;
      high = h;
      any = true;
      continue;
    }
    low = {std::min(low.x, l.x), std::min(low.y, l.y), std::min(low.z, l.z)};
    high = {std::max(high.x, h.x), std::max(high.y, h.y), std::max(high.z, h.z)};
  }
}

}  // namespace quilmora
