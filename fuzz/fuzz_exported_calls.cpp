// Bytes to a sequence of exported calls, as a careless host would make them.
//
// Every call gets job indexes, records and strings drawn from the input (null records,
// retired jobs, extreme coordinates, pictures whose bytes come from the input, saves into a
// scratch folder). After each call the result must be one of the codes documented for it;
// after each save the folder must hold exactly the files of the successful saves, and a
// successful save repeated gives the same bytes.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "sheetout.h"

namespace {

// Reads the input front to back; past its end every read gives zeros.
class TByteReader {
 public:
  TByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool Empty() const { return p_ == end_; }
  uint8_t U8() { return p_ < end_ ? *p_++ : 0; }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // A coordinate: mostly on a page, sometimes at the ends of the range.
  int32_t Coordinate() {
    switch (U8() % 8) {
      case 0: return I32();
      case 1: return U8() & 1 ? INT32_MAX - U8() : INT32_MIN + U8();
      default: return static_cast<int32_t>(U8() | (U8() & 0x3F) << 8) * 25;
    }
  }
  // A small code with an occasional wild value.
  int32_t Code(int32_t range) { return U8() % 16 == 0 ? I32() : static_cast<int32_t>(U8() % range); }
  // A string of up to max bytes from the input; its length comes first.
  std::string Bytes(size_t max) {
    size_t n = U8();
    if (n == 255) n = U8() << 8 | U8();
    if (n > max) n = max;
    n = std::min(n, static_cast<size_t>(end_ - p_));
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }
  std::string Text() {
    std::string s = Bytes(4096);
    s.erase(std::find(s.begin(), s.end(), '\0'), s.end());
    return s;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

[[noreturn]] void Broken(const char* call, int32_t rc) {
  fprintf(stderr, "%s returned %d, which it never documents\n", call, rc);
  abort();
}

void Expect(const char* call, int32_t rc, std::initializer_list<int32_t> allowed) {
  for (int32_t a : allowed)
    if (rc == a) return;
  Broken(call, rc);
}

// A scratch folder for the saves and the pictures of one process.
const std::string& Folder() {
  static const std::string folder = [] {
#if defined(_WIN32)
    char name[] = "sheetout-fuzz-XXXXXX";
    if (_mktemp_s(name, sizeof name) != 0 || mkdir(name) != 0) abort();
    const char* made = name;
#else
    char name[] = "/tmp/sheetout-fuzz-XXXXXX";
    const char* made = mkdtemp(name);
    if (!made) abort();
#endif
    return std::string(made);
  }();
  return folder;
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (const dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

void EmptyFolder(const std::string& folder) {
  for (const std::string& name : FilesIn(folder)) unlink((folder + "/" + name).c_str());
}

std::string Contents(const std::string& path) {
  std::string bytes;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    fclose(f);
  }
  return bytes;
}

// A complete compound file starts with its signature and fills whole 512-byte sectors.
bool LooksComplete(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char head[8] = {}, tail[22] = {};
  const bool read = fread(head, 1, 8, f) == 8;
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  const bool tailRead = size >= 22 && fseek(f, size - 22, SEEK_SET) == 0 && fread(tail, 1, 22, f) == 22;
  fclose(f);
  if (path.size() > 5 && path.compare(path.size() - 5, 5, ".xlsx") == 0)  // a zip package
    return read && tailRead && memcmp(head, "PK\x03\x04", 4) == 0 && memcmp(tail, "PK\x05\x06", 4) == 0;
  return read && memcmp(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0 && size >= 1536 &&
         size % 512 == 0;
}

class TSession {
 public:
  explicit TSession(TByteReader& in) : in_(in) {}

  ~TSession() {
    for (int32_t job : jobs_) XlsJobClose(job);
    EmptyFolder(Folder());
  }

  void Step() {
    const int32_t job = PickJob();
    Call(job);
    CheckLastError(job);
  }

 private:
  // Whatever the call was, the job's last error reads back whole or cut, and terminated.
  static void CheckLastError(int32_t job) {
    const int32_t n = XlsGetLastError(job, nullptr, 0);
    if (n == XLS_NO_WORKBOOK) return;
    if (n < 0) Broken("XlsGetLastError", n);
    char cut[16];
    std::memset(cut, '#', sizeof cut);
    if (XlsGetLastError(job, cut, sizeof cut) != n) Broken("XlsGetLastError (again)", n);
    // At most the bytes of one cut character fewer than fit.
    const size_t fit = std::min<size_t>(static_cast<size_t>(n), sizeof cut - 1);
    const void* end = std::memchr(cut, '\0', sizeof cut);
    const size_t copied = end ? static_cast<size_t>(static_cast<const char*>(end) - cut) : sizeof cut;
    if (copied > fit || copied + 3 < fit) Broken("XlsGetLastError (cut)", n);
  }

  void Call(int32_t job) {
    switch (in_.U8() % 14) {
      case 0:
        if (jobs_.size() < 4) {
          jobs_.push_back(XlsJobOpen());
          if (jobs_.back() < 0) Broken("XlsJobOpen", jobs_.back());
        }
        break;
      case 1: {
        const std::string name = in_.Text();
        const int32_t resolution = in_.U8() % 8 == 0 ? in_.I32() : 1 + in_.U8() * 4;
        const int32_t paper = in_.Code(120), scale = in_.Code(400), landscape = in_.Code(2);
        const int32_t mode = in_.Code(2);
        Expect("XlsInitWorksheet",
               XlsInitWorksheet(job, in_.U8() % 8 ? name.c_str() : nullptr, paper, scale, landscape,
                                resolution, mode),
               {XLS_OK, XLS_NO_WORKBOOK, XLS_INVALID_ARGUMENT});
        break;
      }
      case 2: {
        const int32_t option = in_.Code(4);
        const std::string value = in_.Text();
        Expect("XlsSetOptionString",
               XlsSetOptionString(job, option, in_.U8() % 8 ? value.c_str() : nullptr),
               {XLS_OK, XLS_NO_EXPORTER, XLS_UNKNOWN_OPTION});
        break;
      }
      case 3: Expect("XlsNewPage", XlsNewPage(job), {XLS_OK, XLS_NO_EXPORTER}); break;
      case 4: {
        TXlsLineObject l{in_.Coordinate(), in_.Coordinate(), in_.Coordinate(), in_.Coordinate(),
                         in_.Code(14), in_.Code(4), in_.U32()};
        if (in_.U8() & 1) l.y2 = l.y1;  // mostly straight lines, which lay out
        else if (in_.U8() & 1) l.x2 = l.x1;
        Expect("XlsAddLineObject", XlsAddLineObject(job, in_.U8() % 32 ? &l : nullptr),
               {XLS_OK, XLS_NO_EXPORTER, XLS_SLOPING_LINE, XLS_INVALID_ARGUMENT});
        break;
      }
      case 5: {
        const TXlsRectangleObject r{in_.Coordinate(), in_.Coordinate(), in_.Coordinate(),
                                    in_.Coordinate(), in_.Code(14), in_.Code(4), in_.U32(),
                                    in_.Code(20), in_.U32(), in_.U32()};
        Expect("XlsAddRectangleObject", XlsAddRectangleObject(job, in_.U8() % 32 ? &r : nullptr),
               {XLS_OK, XLS_NO_EXPORTER, XLS_INVALID_ARGUMENT});
        break;
      }
      case 6:
      case 7: AddText(job); break;
      case 8: AddImage(job); break;
      case 9:
        Expect("XlsFinalizeWorksheet", XlsFinalizeWorksheet(job),
               {XLS_OK, XLS_NO_EXPORTER, XLS_PICTURE_FAILED});
        break;
      case 10: Save(job); break;
      case 11:
        Expect("XlsJobClose", XlsJobClose(job), {XLS_OK, XLS_NO_WORKBOOK});
        break;
      default: {
        // Calls with records whose strings are all empty or null.
        const TXlsTextObject t{};
        const TXlsImageObject i{};
        Expect("XlsAddTextObject", XlsAddTextObject(job, &t), {XLS_OK, XLS_NO_EXPORTER, XLS_INVALID_ARGUMENT});
        Expect("XlsAddImageObject", XlsAddImageObject(job, &i), {XLS_OK, XLS_NO_EXPORTER, XLS_INVALID_ARGUMENT});
      }
    }
  }

  // An open job mostly; sometimes a retired, unknown or wild index.
  int32_t PickJob() {
    const uint8_t b = in_.U8();
    if (b >= 240) return b == 255 ? in_.I32() : -1 - (b & 3);
    if (jobs_.empty()) return 0;
    return jobs_[b % jobs_.size()];
  }

  void AddText(int32_t job) {
    TXlsTextObject t{};
    t.x1 = in_.Coordinate(); t.y1 = in_.Coordinate();
    t.x2 = in_.Coordinate(); t.y2 = in_.Coordinate();
    t.column = in_.U8() % 16 == 0 ? in_.I32() : in_.U8();
    t.row = in_.U8() % 16 == 0 ? in_.I32() : in_.U8() | (in_.U8() & 3) << 8;
    t.vertAlign = in_.Code(4);
    t.horzAlign = in_.Code(7);
    for (int e = 0; e < 4; ++e) {
      t.borderStyle[e] = in_.Code(14);
      t.borderColor[e] = in_.U32();
      t.borderWeight[e] = in_.Code(4);
    }
    t.rotation = in_.U8() % 4 ? 0 : in_.I32() % 400;
    t.fillPattern = in_.Code(20);
    t.fillColor = in_.U32();
    t.fillBackColor = in_.U32();
    const std::string font = in_.Text(), format = in_.Text(), text = in_.Text();
    const uint8_t nulls = in_.U8();
    t.fontName = nulls & 1 ? nullptr : font.c_str();
    t.fontSize = in_.Code(72);
    t.fontCharset = in_.Code(256);
    t.bold = in_.U8(); t.italic = in_.U8(); t.underline = in_.U8(); t.strikeOut = in_.U8();
    t.fontColor = in_.U32();
    t.numberFormat = nulls & 2 ? nullptr : format.c_str();
    t.text = nulls & 4 ? nullptr : text.c_str();
    t.wordWrap = in_.Code(2);
    Expect("XlsAddTextObject", XlsAddTextObject(job, nulls % 64 == 63 ? nullptr : &t),
           {XLS_OK, XLS_NO_EXPORTER, XLS_INVALID_ARGUMENT});
  }

  // A picture file whose bytes and extension come from the input, a missing file or a folder.
  void AddImage(int32_t job) {
    static const char* const kExtensions[] = {".bmp", ".ico", ".wmf", ".emf", ".jpg",
                                              ".jpeg", ".png", "", ".PNG", ".txt"};
    std::string path = Folder() + "/picture" + std::to_string(pictures_++) +
                       kExtensions[in_.U8() % 10];
    switch (in_.U8() % 8) {
      case 0: path = Folder() + "/missing.bmp"; break;
      case 1: path = Folder(); break;
      default: {
        const std::string bytes = in_.Bytes(65536);
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) abort();
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        pictureFiles_.insert(path.substr(Folder().size() + 1));
      }
    }
    TXlsImageObject i{in_.Coordinate(), in_.Coordinate(), in_.Coordinate(), in_.Coordinate(),
                      in_.U8() % 16 == 0 ? in_.I32() : in_.U8(),
                      in_.U8() % 16 == 0 ? in_.I32() : in_.U8(),
                      in_.Code(9), in_.U32(), in_.Code(4), path.c_str()};
    Expect("XlsAddImageObject", XlsAddImageObject(job, in_.U8() % 32 ? &i : nullptr),
           {XLS_OK, XLS_NO_EXPORTER, XLS_INVALID_ARGUMENT});
  }

  void Save(int32_t job) {
    // Both formats: the last name is a package.
    const int n = in_.U8() % 3;
    const std::string ext = n == 2 ? ".xlsx" : ".xls";
    const std::string name = "book" + std::to_string(n) + ext;
    const std::string path = Folder() + "/" + name;
    const int32_t rc = XlsFinalizeWorkbook(job, path.c_str());
    Expect("XlsFinalizeWorkbook", rc, {XLS_OK, XLS_NO_WORKBOOK, XLS_WRITE_FAILED});
    if (rc == XLS_OK) {
      if (!LooksComplete(path)) Broken("XlsFinalizeWorkbook (an incomplete file)", rc);
      saved_.insert(name);
      // The same workbook saved again gives the same bytes.
      const std::string again = Folder() + "/again" + ext;
      if (XlsFinalizeWorkbook(job, again.c_str()) != XLS_OK || Contents(again) != Contents(path))
        Broken("XlsFinalizeWorkbook (a second save differs)", rc);
      unlink(again.c_str());
    }
    // Whatever happened, no temporary file is left and earlier files stay.
    std::set<std::string> expected = saved_;
    expected.insert(pictureFiles_.begin(), pictureFiles_.end());
    if (FilesIn(Folder()) != expected) Broken("XlsFinalizeWorkbook (files left behind)", rc);
  }

  TByteReader& in_;
  std::vector<int32_t> jobs_;
  std::set<std::string> saved_, pictureFiles_;
  int pictures_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TByteReader in(data, size);
  TSession session(in);
  for (int steps = 0; steps < 200 && !in.Empty(); ++steps) session.Step();
  return 0;
}
