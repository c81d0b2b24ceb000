// The compound-file writer streaming a 50 MB "Workbook" the way the workbook writer feeds it:
// a 4-byte record header, then a small body, record after record; then the 4-byte patches of
// the sheet directory and the commit (FAT, DIFAT, directory, rename).
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "codecs/compound_file.h"

namespace {

using sheetout::platform::TCompoundFile;
using sheetout::platform::TStream;

constexpr int64_t kStreamSize = 50 * 1024 * 1024;

std::string BenchPath() {
  static std::atomic<int> counter{0};
  return (std::filesystem::temp_directory_path() /
          ("sheetout-micro-compound-" + std::to_string(counter++) + ".xls"))
      .string();
}

// range(0): record body size in bytes.
void BM_CompoundFileStreamRecords(benchmark::State& state) {
  const size_t bodySize = static_cast<size_t>(state.range(0));
  const std::vector<uint8_t> body(bodySize, 0x5A);
  const uint8_t header[4] = {0x03, 0x02, static_cast<uint8_t>(bodySize), static_cast<uint8_t>(bodySize >> 8)};
  const std::string path = BenchPath();
  for (auto _ : state) {
    auto file = TCompoundFile::Create(path);
    TStream& stream = file->CreateStream("Workbook");
    while (stream.GetPosition() < kStreamSize) {
      stream.Write(header, sizeof header);
      stream.Write(body.data(), body.size());
    }
    const int64_t end = stream.GetPosition();
    for (int64_t at : {int64_t{64}, int64_t{128}, int64_t{192}}) {  // sheet directory offsets
      stream.SetPosition(at);
      stream.Write(&end, 4);
    }
    file->Commit();
  }
  state.SetBytesProcessed(state.iterations() * kStreamSize);
  std::error_code ec;
  std::filesystem::remove(path, ec);
}
BENCHMARK(BM_CompoundFileStreamRecords)->Arg(10)->Arg(100)->Arg(8224)->Unit(benchmark::kMillisecond);

}  // namespace
