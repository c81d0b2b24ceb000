#include "codecs/compound_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "support/process.h"

namespace sheetout::platform {
namespace {

namespace fs = std::filesystem;
using sheetout::testing::ReadFileBytes;
using sheetout::testing::RunCommand;
using sheetout::testing::RunOracle;
using sheetout::testing::ShellQuote;
using sheetout::testing::TempDir;
using sheetout::testing::WriteFileBytes;

using TStreams = std::vector<std::pair<std::string, std::string>>;  // name, content

// The generator is seeded, so the same size and seed give the same bytes on every run and a
// failure can be repeated. A size of 0 gives an empty string.
std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Writes content the way the workbook writer does: 4-byte headers and small bodies.
void WriteInPieces(TStream& stream, const std::string& content) {
  // The seed depends on the length alone, so equal content is cut at the same places in each save.
  // Empty content makes no Write call at all, which leaves a stream that was created but never
  // written.
  std::mt19937 rng(static_cast<uint32_t>(content.size()));
  for (size_t at = 0; at < content.size();) {
    // At an offset divisible by 3 the piece has 4 bytes, otherwise 1 to 300. The first piece is
    // thus 4 bytes at offset 0, the next has a random length at offset 4. The minimum cuts the
    // last piece to what is left.
    const size_t n = std::min<size_t>(content.size() - at, at % 3 == 0 ? 4 : 1 + rng() % 300);
    stream.Write(content.data() + at, n);
    at += n;
  }
}

// Each stream is written in full before the next one is created. If a step throws, file is
// destroyed without Commit, which the disk-full test relies on.
void Save(const std::string& path, const TStreams& streams) {
  auto file = TCompoundFile::Create(path);
  for (const auto& [name, content] : streams) WriteInPieces(file->CreateStream(name), content);
  file->Commit();
}

// olefile's verdict on the file: "ok" when it holds exactly these streams with these bytes.
std::string OleCheck(const std::string& path, const TStreams& streams) {
  std::vector<std::string> args{path};
  // The expected contents lie beside the checked file, in the folder that tests list with FilesIn
  // afterwards.
  auto expectedFile = [&](size_t i) {
    return (fs::path(path).parent_path() / ("expected" + std::to_string(i))).string();
  };
  for (size_t i = 0; i < streams.size(); ++i) {
    const std::string expected = expectedFile(i);
    // Contents travel as files because they may hold zero bytes, which a command-line argument
    // cannot carry. The script gets the path first, then a name and a file for each stream.
    WriteFileBytes(expected, streams[i].second);
    args.push_back(streams[i].first);
    args.push_back(expected);
  }
  const auto result = RunOracle("ole_check.py", args);
  // Removed only after the script has read them, and before the caller lists the folder; a
  // leftover would look like a forgotten temporary file.
  for (size_t i = 0; i < streams.size(); ++i) fs::remove(expectedFile(i));
  return result.output;
}

// Sorted because a directory iterator returns entries in no defined order. Folders are listed too,
// but not what they contain.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

uint32_t HeaderField(const std::string& file, size_t offset) {
  uint32_t v = 0;
  // Reads a little-endian value from its last byte down: 01 02 00 00 gives 0x0201. The cast to
  // uint8_t stops a byte above 0x7F from spreading its sign bits. The caller makes sure that four
  // bytes exist at offset.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(file[offset + i]);
  return v;
}

// The prefix tells a TFileError from other exceptions, so the right words in the wrong exception
// type still fail a comparison.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const TFileError& e) {
    return std::string("TFileError: ") + e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// Faults are reset on both sides: before, so a test starts with none armed, and after, so one that
// ends early does not hand its fault to the next. Each test gets its own object and with it its
// own folder.
class CompoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFileFaults(); }
  void TearDown() override { ResetFileFaults(); }
  TempDir dir_;
};

TEST_F(CompoundFileTest, OlefileReadsBackStreamsOfEverySizeClass) {
  // Around the mini-stream cutoff (4096), sector and mini-sector sizes, and one stream that
  // needs more than the 109 FAT sectors the header can list.
  for (size_t size : {0, 1, 63, 64, 511, 512, 4095, 4096, 4097, 8 * 1024 * 1024}) {
    SCOPED_TRACE(size);
    const std::string path = dir_.File("sized.xls");
    const TStreams streams{{"Workbook", RandomBytes(size, static_cast<uint32_t>(size))}};
    Save(path, streams);
    EXPECT_EQ(OleCheck(path, streams), "ok\n");
    // The header lists 109 FAT sectors of 128 entries, one entry per 512-byte sector, which covers
    // 7,143,424 bytes. Of the sizes above only 8 MiB (8,388,608) goes beyond that. Offset 72 holds
    // the number of DIFAT sectors.
    if (size > 512 * 109 * 128) EXPECT_GE(HeaderField(ReadFileBytes(path), 72), 1u) << "DIFAT sectors";
  }
}

TEST_F(CompoundFileTest, SeveralStreamsFormAValidDirectory) {
  // The first stream small (it starts the mini stream) and large; further streams of both kinds.
  for (size_t first : {100, 70000}) {
    SCOPED_TRACE(first);
    const std::string path = dir_.File("several.xls");
    // The order of creation is not the order of the directory, which compares name length first
    // and then uppercased characters: A, b, _under, zz_last, Workbook, Ölstream and last the
    // summary stream. "A" is empty and 4095 is the largest size still kept in the mini stream.
    const TStreams streams{{"Workbook", RandomBytes(first, 1)},
                           {"\x05SummaryInformation", RandomBytes(300, 2)},
                           {"b", RandomBytes(5000, 3)},
                           {"A", ""},
                           {"Ölstream", RandomBytes(4095, 4)},
                           {"zz_last", RandomBytes(64, 5)},
                           {"_under", RandomBytes(9000, 6)}};
    Save(path, streams);
    EXPECT_EQ(OleCheck(path, streams), "ok\n");
  }
}

TEST_F(CompoundFileTest, SetPositionPatchesEarlierBytes) {
  for (size_t size : {3000, 300000}) {  // in the mini stream and in sectors
    SCOPED_TRACE(size);
    std::string expected = RandomBytes(size, 7);
    const std::string path = dir_.File("patched.xls");
    auto file = TCompoundFile::Create(path);
    TStream& stream = file->CreateStream("Workbook");
    WriteInPieces(stream, expected);
    std::vector<size_t> patches = {4, size / 2, size - 4};
    // Across a 64 KiB boundary of the file, where the buffered part begins: part of the
    // patch is in the file, part still in the buffer.
    if (size > 4 * 65536) patches.push_back(4 * 65536 - 512 - 2);
    for (size_t at : patches) {
      stream.SetPosition(static_cast<int64_t>(at));
      stream.Write("\x11\x22\x33\x44", 4);
      EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(at + 4));
      expected.replace(at, 4, "\x11\x22\x33\x44");
    }
    // Writing on from a patch overwrites and then extends.
    stream.SetPosition(static_cast<int64_t>(size - 2));
    stream.Write("ABCDEF", 6);
    expected.replace(size - 2, 2, "ABCDEF");
    EXPECT_THROW(stream.SetPosition(static_cast<int64_t>(size + 5)), std::out_of_range);
    file->Commit();
    EXPECT_EQ(OleCheck(path, {{"Workbook", expected}}), "ok\n");
  }
}

// Holds only while headers, directory entries and padding carry no clock time, random value or
// leftover memory. The fault sweep below compares whole files and needs the same property.
TEST_F(CompoundFileTest, EqualInputGivesEqualBytes) {
  const TStreams streams{{"Workbook", RandomBytes(100000, 9)}, {"Second", RandomBytes(10, 10)}};
  Save(dir_.File("one.xls"), streams);
  Save(dir_.File("two.xls"), streams);
  EXPECT_EQ(ReadFileBytes(dir_.File("one.xls")), ReadFileBytes(dir_.File("two.xls")));
}

TEST_F(CompoundFileTest, ReplacesAnExistingFileKeepingItsPermissions) {
  const std::string path = dir_.File("old.xls");
  // The old file is far longer than the new one, so a tail left over from it would show.
  WriteFileBytes(path, std::string(100000, 'x'));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const TStreams streams{{"Workbook", RandomBytes(5000, 11)}};
  Save(path, streams);
  EXPECT_EQ(OleCheck(path, streams), "ok\n");
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"old.xls"});
}

TEST_F(CompoundFileTest, TargetNamesAreUtf8AndMayBeLong) {
  for (const std::string& name : {std::string("Bericht ä € 😀.xls"), std::string(240, 'n') + "é.xls"}) {
    SCOPED_TRACE(name);
    // A folder per name; in a shared one the second listing would also show the first file.
    TempDir dir;
    const TStreams streams{{"Workbook", "abc"}};
    // The second name has 240 + 2 + 4 = 246 bytes, close to the usual limit of 255. A temporary
    // name made by adding ten or more bytes to it would not fit.
    Save(dir.File(name), streams);
    EXPECT_EQ(OleCheck(dir.File(name), streams), "ok\n");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{name});
  }
}

TEST_F(CompoundFileTest, SymbolicLinkTargetKeepsTheLink) {
  const std::string real = dir_.File("real.xls"), link = dir_.File("link.xls");
  WriteFileBytes(real, "old");
  fs::create_symlink(real, link);
  const TStreams streams{{"Workbook", "new"}};
  Save(link, streams);
  // Renaming a finished file onto the link itself would turn the link into a regular file and
  // leave real.xls with its old content, so the save has to work on the file behind it.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(OleCheck(real, streams), "ok\n");
  EXPECT_EQ(FilesIn(dir_.path()), (std::vector<std::string>{"link.xls", "real.xls"}));
}

#if !defined(_WIN32)  // POSIX paths and modes; the Windows host test has its own targets
// The reason in words, with the path as given.
TEST_F(CompoundFileTest, CreateFailsWithTheReasonAndLeavesNothing) {
  WriteFileBytes(dir_.File("plain"), "x");
  WriteFileBytes(dir_.File("readonly.xls"), "x");
  fs::permissions(dir_.File("readonly.xls"), fs::perms::owner_read);
  fs::create_directory(dir_.File("folder"));
  const std::string longName = dir_.File(std::string(300, 'n'));
  const struct {
    std::string path;
    std::string reason;
    // Empty means that the message shows the path as given. The byte 0xFF is ÿ in Windows-1252,
    // hence C3 BF in the UTF-8 message.
    std::string shown = "";  // where the message shows the path otherwise
  } cases[] = {
      {dir_.File("missing/out.xls"), "folder does not exist"},
      {dir_.File("plain/out.xls"), "a part of the path is not a folder"},
      {dir_.File("folder"), "is a folder"},
      {dir_.File("out.xls/"), "ends in a slash: no file name given"},
      {"/dev/null", "is not a regular file"},
      {"", "no file name given", "\"\""},
      {longName, "file name too long"},
      // Bytes that are not UTF-8 read as Windows-1252: the message is UTF-8 throughout.
      {dir_.File("gone\xFF/out.xls"), "folder does not exist", dir_.File("gone\xC3\xBF/out.xls")},
  };
  const bool root = geteuid() == 0;  // root writes a read-only file all the same
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Create alone has to fail here, before any stream exists, so a bad target is known before
    // work is spent on content.
    EXPECT_EQ(ErrorOf([&] { TCompoundFile::Create(c.path); }),
              "TFileError: cannot write " + (c.shown.empty() ? c.path : c.shown) + ": " + c.reason);
  }
  if (!root)
    EXPECT_EQ(ErrorOf([&] { TCompoundFile::Create(dir_.File("readonly.xls")); }),
              "TFileError: cannot write " + dir_.File("readonly.xls") + ": permission denied");
  // Neither an out.xls nor a temporary file may appear, and the folder given as a target must stay
  // empty as well.
  EXPECT_EQ(FilesIn(dir_.path()), (std::vector<std::string>{"folder", "plain", "readonly.xls"}));
  EXPECT_TRUE(fs::is_empty(dir_.File("folder")));
}
#endif

TEST_F(CompoundFileTest, CreateStreamRejectsBadAndDuplicateNames) {
  auto file = TCompoundFile::Create(dir_.File("names.xls"));
  file->CreateStream("Workbook");
  const struct {
    std::string name;
    bool taken;  // else invalid
  } cases[] = {
      {"Workbook", true},
      {"WORKBOOK", true},  // names compare without case
      {"", false},
      {std::string(32, 'a'), false},
      {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", false},  // 32 UTF-16 units
      {"a/b", false},
      {"a!b", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = ErrorOf([&] { file->CreateStream(c.name); });
    // Finding the prefix at position 0 means the message starts with it; the rest is left open.
    EXPECT_EQ(error.rfind(c.taken ? "stream [" : "invalid stream name [", 0), 0u) << error;
  }
  // The longest valid name has 31 UTF-16 units, one fewer than the refused ones. Success here also
  // shows that the rejected calls left the file usable.
  file->CreateStream(std::string(31, 'a'));
  file->CreateStream("ééééééééééééééééééééééééééééééé");  // 31 characters, 62 bytes of UTF-8
}

TEST_F(CompoundFileTest, DestroyedWithoutCommitLeavesTargetUntouched) {
  const std::string path = dir_.File("keep.xls");
  WriteFileBytes(path, "previous content");
  {
    auto file = TCompoundFile::Create(path);
    WriteInPieces(file->CreateStream("Workbook"), RandomBytes(200000, 12));
  }
  // The inner block has ended, so the destructor has run without a Commit. The second block
  // repeats this for a target that never existed.
  EXPECT_EQ(ReadFileBytes(path), "previous content");
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"keep.xls"});
  {
    auto missing = TCompoundFile::Create(dir_.File("new.xls"));
    missing->CreateStream("Workbook").Write("x", 1);
  }
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"keep.xls"});
}

TEST_F(CompoundFileTest, NothingIsUsableAfterCommit) {
  auto file = TCompoundFile::Create(dir_.File("done.xls"));
  TStream& stream = file->CreateStream("Workbook");
  stream.Write("abc", 3);
  file->Commit();
  // The stream belongs to file, which is still alive, so the reference is valid and the refusal
  // comes from the state after Commit.
  EXPECT_THROW(stream.Write("d", 1), std::logic_error);
  EXPECT_THROW(file->CreateStream("Other"), std::logic_error);
  EXPECT_THROW(file->Commit(), std::logic_error);
  // OleCheck accepts exactly the given streams, so the refused calls added neither the byte nor
  // the stream "Other".
  EXPECT_EQ(OleCheck(dir_.File("done.xls"), {{"Workbook", "abc"}}), "ok\n");
}

TEST_F(CompoundFileTest, DiskFullIsReportedAndLeavesTheOldFile) {
  const std::string path = dir_.File("full.xls");
  WriteFileBytes(path, "old");
  // Operations count from 1: the first write succeeds and the second fails, so some data is
  // already out when the error comes.
  SetFileFault(TFileOp::kWrite, 2, ENOSPC);
  // The message has to name the target the caller gave, not a temporary file.
  EXPECT_EQ(ErrorOf([&] { Save(path, {{"Workbook", RandomBytes(500000, 13)}}); }),
            "TFileError: cannot write " + path + ": no space left on device");
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"full.xls"});
}

// Every single failing operation of a save ends it with an error and leaves the old file and
// no temporary file; the same save then succeeds with the usual bytes.
TEST_F(CompoundFileTest, FaultAtEveryOperationOfASave) {
  const std::string path = dir_.File("sweep.xls");
  for (size_t size : {1000, 300000}) {
    SCOPED_TRACE(size);
    const std::string content = RandomBytes(size, 14);
    auto save = [&] {
      auto file = TCompoundFile::Create(path);
      TStream& stream = file->CreateStream("Workbook");
      WriteInPieces(stream, content);
      stream.SetPosition(8);  // a patch, as the sheet directory gets
      stream.Write(content.data() + 8, 4);
      stream.SetPosition(static_cast<int64_t>(size));
      WriteInPieces(file->CreateStream("Second"), content.substr(0, 700));
      file->Commit();
    };
    save();
    const std::string good = ReadFileBytes(path);
    EXPECT_EQ(OleCheck(path, {{"Workbook", content}, {"Second", content.substr(0, 700)}}), "ok\n");
    WriteFileBytes(path, "old file");
    for (TFileOp op : {TFileOp::kCreate, TFileOp::kWrite, TFileOp::kSeek, TFileOp::kClose, TFileOp::kRename}) {
      ResetFileFaults();
      save();
      const int64_t count = FileOpCount(op);
      WriteFileBytes(path, "old file");
      // A file within one buffer is written in order, without a seek.
      if (op != TFileOp::kSeek || size > 64 * 1024) EXPECT_GE(count, 1) << static_cast<int>(op);
      for (int64_t n = 1; n <= count; ++n) {
        SCOPED_TRACE(::testing::Message() << "operation " << static_cast<int>(op) << " #" << n);
        SetFileFault(op, n, EIO);
        EXPECT_THROW(save(), std::runtime_error);
        EXPECT_EQ(ReadFileBytes(path), "old file");
        EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"sweep.xls"});
        ResetFileFaults();
        save();
        EXPECT_EQ(ReadFileBytes(path), good);
        WriteFileBytes(path, "old file");
      }
    }
  }
}

TEST_F(CompoundFileTest, ApachePoiReadsTheStreams) {
  // A small first stream (mini stream) beside a large one, and a stream that needs DIFAT sectors.
  const TStreams cases[] = {{{"Workbook", RandomBytes(3000, 15)}, {"Other", RandomBytes(20000, 16)}},
                            {{"Workbook", RandomBytes(8 * 1024 * 1024, 17)}}};
  for (const TStreams& streams : cases) {
    const std::string path = dir_.File("poi.xls");
    Save(path, streams);
    // Java gets the source file itself and runs it without a separate compile step.
    std::string command = "java -cp /usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar:"
                          "/usr/share/java/commons-math3.jar:/usr/share/java/commons-io.jar " +
                          ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/codecs/PoiStreamCheck.java") +
                          " " + ShellQuote(path);
    // For the first case the whole output is "entries [Workbook, Other]", then "Workbook equal"
    // and "Other equal", each on its own line.
    std::string expected = "entries [";
    for (size_t i = 0; i < streams.size(); ++i) {
      WriteFileBytes(dir_.File("expected" + std::to_string(i)), streams[i].second);
      command += " " + streams[i].first + " " + ShellQuote(dir_.File("expected" + std::to_string(i)));
      expected += (i ? ", " : "") + streams[i].first;
    }
    expected += "]\n";
    for (const auto& s : streams) expected += s.first + " equal\n";
    EXPECT_EQ(RunCommand(command).output, expected);
  }
}

}  // namespace
}  // namespace sheetout::platform
