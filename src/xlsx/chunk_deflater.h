// Raw deflate of one entry after another, in chunks of a fixed size that worker threads
// compress side by side while the caller produces the next bytes. Each chunk is primed with
// the last few KiB of input before it, so the ratio stays that of one pass, and ends on a byte
// boundary (a sync flush; the entry's last chunk with the final block), so the chunks in order
// are one deflate stream. The chunk size alone decides every output byte: equal input gives
// equal output with any number of workers, with none (a process on one processor compresses
// on the calling thread) and at any timing. At most a few chunks are in flight.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sheetout::xlsx {

class TChunkDeflater {
 public:
  // Receives the compressed bytes, in order, on the calling thread.
  using TOutput = std::function<void(const uint8_t* data, size_t size)>;
  // What one entry came to.
  struct TTotals {
    uint32_t crc = 0;
    uint64_t size = 0, compressedSize = 0;
  };

  // workers: threads that compress; 0 compresses on the calling thread.
  TChunkDeflater(TOutput output, int32_t workers);
  ~TChunkDeflater();  // stops the workers; chunks not handed on are dropped
  TChunkDeflater(const TChunkDeflater&) = delete;
  TChunkDeflater& operator=(const TChunkDeflater&) = delete;

  // The workers for a process on this machine: those its processors allow beside the
  // thread that produces the bytes, up to a few.
  static int32_t DefaultWorkers();

  void Write(const void* data, size_t size);
  // Ends the entry: its last chunk is compressed and everything handed on. The next Write
  // begins a new entry.
  TTotals Finish();

 private:
  struct Chunk;
  class Compressor;
  void BeginChunk();
  void Submit(bool last);
  void HandOnFront();
  void Work();
  void StopWorkers();

  TOutput output_;
  std::unique_ptr<Compressor> inline_;  // with no workers
  std::unique_ptr<Chunk> current_;
  std::vector<uint8_t> tail_;  // the last bytes of the entry so far: the next chunk's primer
  std::deque<std::unique_ptr<Chunk>> inFlight_;
  TTotals totals_;
  size_t maxInFlight_;

  std::mutex mutex_;
  std::condition_variable queued_, finished_;
  std::deque<Chunk*> queue_;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace sheetout::xlsx
