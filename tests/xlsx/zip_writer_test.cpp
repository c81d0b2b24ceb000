// The zip container, read by unzip and Python's zipfile, in its plain and its ZIP64 forms.
#include <gtest/gtest.h>

#include <random>

#include "support/process.h"
#include "xlsx/zip_writer.h"

namespace sheetout::testing {
namespace {

// Collects in memory what the zip writer emits, in call order. The explicit size matters because
// zip data contains zero bytes, which would end a C string early.
class StringSink : public xlsx::TZipSink {
 public:
  void Write(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
  }
  std::string bytes;
};

// Entries that cover the deflater's cases: empty, small, one of random bytes that do not
// compress over several chunks, and XML that ends on a chunk's end.
std::string WriteSample(uint64_t zip64From, int32_t workers = 2) {
  StringSink sink;
  xlsx::TZipWriter zip(sink, zip64From, workers);
  zip.BeginEntry("empty.txt");
  zip.EndEntry();
  zip.BeginEntry("dir/small.xml");
  zip.Write("<a>hello</a>", 12);
  zip.EndEntry();
  std::mt19937 random(7);
  std::string noise(300000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  zip.BeginEntry("noise.bin");
  for (size_t i = 0; i < noise.size(); i += 1000) zip.Write(noise.data() + i, 1000);
  zip.EndEntry();
  std::string xml;
  for (int i = 0; xml.size() < 2 * 128 * 1024; ++i) xml += "<c r=\"A" + std::to_string(i) + "\" s=\"1\"/>";
  xml.resize(2 * 128 * 1024);
  zip.BeginEntry("chunks.xml");
  zip.Write(xml.data(), xml.size());
  zip.EndEntry();
  zip.Finish();
  return sink.bytes;
}

TEST(ZipWriter, PlainAndZip64PackagesReadBackWithTheirSizesAndCrcs) {
  TempDir dir;
  const struct {
    const char* name;
    uint64_t zip64From;
  } forms[] = {{"plain.zip", 0xFFFFFFFFu}, {"zip64.zip", 1}};
  for (const auto& form : forms) {
    const std::string path = dir.File(form.name);
    const std::string bytes = WriteSample(form.zip64From);
    WriteFileBytes(path, bytes);
    EXPECT_EQ(bytes.find("PK\x06\x06") != std::string::npos, form.zip64From == 1) << form.name;
    const ProcessResult unzip = RunCommand("unzip -tq " + ShellQuote(path) + " 2>&1");
    EXPECT_EQ(unzip.exitCode, 0) << form.name << ": " << unzip.output;
    const ProcessResult py = RunCommand(
        "/usr/bin/python3 -c 'import sys, zipfile, random\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "print([(i.filename, i.file_size, len(z.read(i))) for i in z.infolist()])\n"
        "assert z.read(\"dir/small.xml\") == b\"<a>hello</a>\"' " + ShellQuote(path) + " 2>&1");
    EXPECT_EQ(py.output,
              "[('empty.txt', 0, 0), ('dir/small.xml', 12, 12), ('noise.bin', 300000, 300000), "
              "('chunks.xml', 262144, 262144)]\n")
        << form.name;
  }
}

// The chunks decide the bytes, not the threads that compress them.
TEST(ZipWriter, EqualBytesWithAnyNumberOfConcurrentDeflateWorkers) {
  const std::string inline_ = WriteSample(0xFFFFFFFFu, 0);
  for (int32_t workers : {1, 3, 8}) EXPECT_EQ(WriteSample(0xFFFFFFFFu, workers), inline_) << workers;
}

// Walks one writer through its states: no entry open, "a" open, finished. The refused calls must
// leave the writer usable, since "a" is still closed and the archive finished after them.
TEST(ZipWriter, EntriesOutOfOrderAreRefused) {
  StringSink sink;
  xlsx::TZipWriter zip(sink);
  EXPECT_THROW(zip.Write("x", 1), std::logic_error);
  EXPECT_THROW(zip.EndEntry(), std::logic_error);
  zip.BeginEntry("a");
  EXPECT_THROW(zip.BeginEntry("b"), std::logic_error);
  EXPECT_THROW(zip.Finish(), std::logic_error);
  zip.EndEntry();
  zip.Finish();
  EXPECT_THROW(zip.BeginEntry("c"), std::logic_error);
}

}  // namespace
}  // namespace sheetout::testing
