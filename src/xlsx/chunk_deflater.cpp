#include "xlsx/chunk_deflater.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <zlib.h>

#include "platform/processors.h"

namespace sheetout::xlsx {
namespace {

constexpr size_t kChunkSize = 64 * 1024;  // input bytes per chunk
// The input before a chunk that primes its window: the XML repeats itself at short
// distances, and priming costs as much as compressing as many bytes (4 KiB give the
// smallest package of the report benchmark, 32 KiB 0.5 % more, none 1 % more).
constexpr size_t kPrimer = 4 * 1024;
constexpr int32_t kMostWorkers = 2;       // beyond these the XML, not deflate, sets the pace

}  // namespace

struct TChunkDeflater::Chunk {
  std::vector<uint8_t> input;  // the primer, then the chunk's own bytes
  size_t primer = 0;
  bool last = false;
  std::unique_ptr<uint8_t[]> output;  // not cleared first: only what deflate writes is read
  size_t outputSize = 0;
  uint32_t crc = 0;
  bool done = false;
  std::exception_ptr error;

  size_t Size() const { return input.size() - primer; }
};

// One zlib stream, reset for every chunk: raw deflate at the fastest level (XML compresses
// well at every level, and the save's time is mostly deflate's).
class TChunkDeflater::Compressor {
 public:
  Compressor() {
    if (deflateInit2(&z_, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("The compressor could not be started");
  }
  ~Compressor() { deflateEnd(&z_); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  void Compress(Chunk& c) {
    if (deflateReset(&z_) != Z_OK) throw std::runtime_error("The compressor failed");
    if (c.primer > 0 && deflateSetDictionary(&z_, c.input.data(), static_cast<uInt>(c.primer)) != Z_OK)
      throw std::runtime_error("The compressor failed");
    const uint8_t* in = c.input.data() + c.primer;
    const size_t size = c.Size();
    c.crc = static_cast<uint32_t>(crc32_z(0, in, size));
    size_t capacity = deflateBound(&z_, static_cast<uLong>(size)) + 16;
    c.output.reset(new uint8_t[capacity]);
    z_.next_in = const_cast<Bytef*>(in);
    z_.avail_in = static_cast<uInt>(size);
    size_t produced = 0;
    for (;;) {
      z_.next_out = c.output.get() + produced;
      z_.avail_out = static_cast<uInt>(capacity - produced);
      const int status = deflate(&z_, c.last ? Z_FINISH : Z_SYNC_FLUSH);
      if (status == Z_STREAM_ERROR) throw std::runtime_error("The compressor failed");
      produced = capacity - z_.avail_out;
      // Done when the final block is out, or, for a sync flush, when it had room to spare.
      if (c.last ? status == Z_STREAM_END : z_.avail_out > 0) break;
      std::unique_ptr<uint8_t[]> larger(new uint8_t[capacity * 2]);
      std::memcpy(larger.get(), c.output.get(), produced);
      c.output = std::move(larger);
      capacity *= 2;
    }
    c.outputSize = produced;
  }

 private:
  z_stream z_{};
};

int32_t TChunkDeflater::DefaultWorkers() {
  return std::clamp(platform::UsableProcessors() - 1, 0, kMostWorkers);
}

TChunkDeflater::TChunkDeflater(TOutput output, int32_t workers)
    : output_(std::move(output)), maxInFlight_(static_cast<size_t>(std::max(workers, 0)) * 2) {
  try {
    for (int32_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    StopWorkers();  // no threads to be had: the same bytes, made here
  }
  if (workers_.empty()) inline_ = std::make_unique<Compressor>();
}

TChunkDeflater::~TChunkDeflater() { StopWorkers(); }

void TChunkDeflater::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  queued_.notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

// A worker: its own compressor, one chunk at a time. A compressor that cannot start fails
// each chunk it takes.
void TChunkDeflater::Work() {
  std::unique_ptr<Compressor> compressor;
  std::exception_ptr startError;
  try {
    compressor = std::make_unique<Compressor>();
  } catch (...) {
    startError = std::current_exception();
  }
  for (;;) {
    Chunk* c;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      c = queue_.front();
      queue_.pop_front();
    }
    std::exception_ptr error = startError;
    if (!error) {
      try {
        compressor->Compress(*c);
      } catch (...) {
        error = std::current_exception();
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      c->error = error;
      c->done = true;
    }
    finished_.notify_all();
  }
}

// A chunk primed with the end of the entry so far.
void TChunkDeflater::BeginChunk() {
  current_ = std::make_unique<Chunk>();
  current_->input.reserve(tail_.size() + kChunkSize);
  current_->input = tail_;
  current_->primer = tail_.size();
}

void TChunkDeflater::Write(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    if (!current_) BeginChunk();
    const size_t take = std::min(size, kChunkSize - current_->Size());
    current_->input.insert(current_->input.end(), p, p + take);
    p += take;
    size -= take;
    if (current_->Size() == kChunkSize) Submit(false);
  }
}

TChunkDeflater::TTotals TChunkDeflater::Finish() {
  if (!current_) BeginChunk();  // an empty entry, or one that ends on a chunk boundary
  Submit(true);
  while (!inFlight_.empty()) HandOnFront();
  const TTotals totals = totals_;
  totals_ = {};
  return totals;
}

// Queues the current chunk (or compresses it here, with no workers), keeping its last bytes
// as the next one's primer, and hands on what is done; waits when too many are in flight.
void TChunkDeflater::Submit(bool last) {
  std::unique_ptr<Chunk> c = std::move(current_);
  c->last = last;
  totals_.size += c->Size();
  if (last) {
    tail_.clear();
  } else {
    const size_t keep = std::min(kPrimer, c->input.size());
    tail_.assign(c->input.end() - static_cast<std::ptrdiff_t>(keep), c->input.end());
  }
  if (inline_) {
    inline_->Compress(*c);
    c->done = true;
    inFlight_.push_back(std::move(c));
    HandOnFront();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(c.get());
  }
  inFlight_.push_back(std::move(c));
  queued_.notify_one();
  while (inFlight_.size() > maxInFlight_) HandOnFront();
  for (;;) {  // and what is already done, without waiting
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (inFlight_.empty() || !inFlight_.front()->done) break;
    }
    HandOnFront();
  }
}

// Waits for the oldest chunk in flight and hands its bytes on.
void TChunkDeflater::HandOnFront() {
  Chunk& c = *inFlight_.front();
  if (!inline_) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return c.done; });
  }
  if (c.error) std::rethrow_exception(c.error);
  output_(c.output.get(), c.outputSize);
  totals_.crc = static_cast<uint32_t>(crc32_combine(totals_.crc, c.crc, static_cast<z_off_t>(c.Size())));
  totals_.compressedSize += c.outputSize;
  inFlight_.pop_front();
}

}  // namespace sheetout::xlsx
