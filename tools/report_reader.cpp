#include "report_reader.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "json_fields.h"
#include "platform/text.h"
#include "report_objects.h"

namespace sheetout::cli {
namespace {

// Deep enough for every value of the contract, shallow enough that no tree grows wild.
constexpr size_t kMaxValueDepth = 32;

// Builds one small JSON value from SAX events, refusing duplicate keys.
class ValueBuilder {
 public:
  bool Active() const { return active_; }
  bool Done() const { return done_; }
  Json Take() {
    active_ = done_ = false;
    return std::move(root_);
  }
  void Start() {
    active_ = true;
    done_ = false;
    root_ = Json();
  }
  // Drops the value being built; returns how many of its containers are still open.
  size_t Abandon() {
    const size_t open = stack_.size();
    stack_.clear();
    active_ = done_ = false;
    root_ = Json();
    return open;
  }

  // The path of the value being added, relative to the root of the built value.
  std::string RelativePath() const {
    std::string path;
    for (const Level& l : stack_) {
      if (&l == &stack_.front()) continue;
      path = JoinPath(path, l.segment);
    }
    return path;
  }

  void Scalar(Json value) { Insert(std::move(value)); }

  void BeginContainer(Json empty) {
    if (stack_.size() >= kMaxValueDepth)
      throw ReportError(RelativePath(), "the value is nested too deeply");
    std::string segment = Segment();
    Json* inserted = Insert(std::move(empty));
    stack_.push_back({inserted, std::move(segment)});
  }

  void Key(std::string key) {
    Json* object = stack_.back().value;
    if (object->contains(key))
      throw ReportError(JoinPath(RelativePath(), key), "duplicate key \"" + key + "\"");
    key_ = std::move(key);
  }

  void EndContainer() {
    stack_.pop_back();
    if (stack_.empty()) done_ = true;
  }

 private:
  struct Level {
    Json* value;
    std::string segment;  // how the parent names this value
  };

  std::string Segment() const {
    if (stack_.empty()) return "";
    const Json* parent = stack_.back().value;
    return parent->is_array() ? "[" + std::to_string(parent->size()) + "]" : key_;
  }

  Json* Insert(Json value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      if (!root_.is_structured()) done_ = true;
      return &root_;
    }
    Json* parent = stack_.back().value;
    if (parent->is_array()) {
      parent->push_back(std::move(value));
      return &parent->back();
    }
    return &((*parent)[key_] = std::move(value));
  }

  bool active_ = false, done_ = false;
  Json root_;
  std::vector<Level> stack_;
  std::string key_;
};

// The SAX handler: knows the streamed levels of a report and hands every complete small
// value to the parsers of report_objects.
class ReportSax final : public nlohmann::json_sax<Json>, public ItemPath {
 public:
  ReportSax(ReportSink& sink, Diagnostics& diag, const std::vector<SheetHeader>* known)
      : sink_(sink), diag_(diag), known_(known) {}

  ReportSummary Finish() { return std::move(summary_); }

  std::string str() const override {
    std::string path;
    for (const Level& l : levels_) {
      if (l.kind == Kind::Root || l.kind == Kind::Sheet) {
        path = JoinPath(path, l.key);
      } else {
        path = IndexPath(path, l.count - 1);
      }
    }
    return path;
  }

  // Scalars.
  bool null() override { return Scalar(nullptr); }
  bool boolean(bool v) override { return Scalar(v); }
  bool number_integer(number_integer_t v) override { return Scalar(v); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(v); }
  bool number_float(number_float_t v, const string_t&) override { return Scalar(v); }
  bool string(string_t& v) override { return Scalar(std::move(v)); }
  bool binary(binary_t&) override { return Scalar(nullptr); }  // not produced by JSON text

  bool start_object(std::size_t) override {
    if (Skipping(+1)) return true;
    if (builder_.Active()) {
      Guard([&] { builder_.BeginContainer(Json::object()); }, 1);
      return true;
    }
    OpenValue(true);
    return true;
  }

  bool key(string_t& k) override {
    if (skipDepth_ > 0) return true;
    if (builder_.Active()) {
      Guard([&] { builder_.Key(k); });
      return true;
    }
    Level& top = levels_.back();
    top.key = k;
    // A refused key's value is read over, so that the errors after it are found too.
    auto refuse = [&](const std::string& message) {
      diag_.Error(str(), message);
      skipNext_ = true;
    };
    if (std::find(top.seen.begin(), top.seen.end(), k) != top.seen.end()) {
      refuse("duplicate key \"" + k + "\"");
      return true;
    }
    top.seen.push_back(k);
    if (top.kind == Kind::Root) {
      if (k != "author" && k != "sheets") refuse("unknown key \"" + k + "\"");
    } else if (k == "pages" || k == "cells") {
      if (top.hasItems) {
        refuse("a sheet has either \"pages\" or \"cells\", not both");
        return true;
      }
      top.hasItems = true;
      header_.form = k == "cells" ? SheetHeader::Form::Cells : SheetHeader::Form::Pages;
    } else if (!IsSheetSettingKey(k)) {
      refuse("unknown key \"" + k + "\"");
    }
    return true;
  }

  bool end_object() override {
    if (Skipping(-1)) return true;
    if (builder_.Active()) {
      builder_.EndContainer();
      if (builder_.Done()) ValueComplete();
      return true;
    }
    if (levels_.back().kind == Kind::Sheet) EndSheet();
    levels_.pop_back();
    return true;
  }

  bool start_array(std::size_t) override {
    if (Skipping(+1)) return true;
    if (builder_.Active()) {
      Guard([&] { builder_.BeginContainer(Json::array()); }, 1);
      return true;
    }
    OpenValue(false);
    return true;
  }

  bool end_array() override {
    if (Skipping(-1)) return true;
    if (builder_.Active()) {
      builder_.EndContainer();
      if (builder_.Done()) ValueComplete();
      return true;
    }
    levels_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..."
    const std::string what = ex.what();
    size_t line = 0, column = 0;
    std::string message = what;
    const size_t at = what.find(" at line ");
    if (at != std::string::npos &&
        std::sscanf(what.c_str() + at, " at line %zu, column %zu", &line, &column) == 2) {
      if (const size_t colon = what.find(": ", at); colon != std::string::npos)
        message = what.substr(colon + 2);
    } else if (const size_t bracket = what.find("] "); bracket != std::string::npos) {
      message = what.substr(bracket + 2);
    }
    diag_.SyntaxError({line, column}, message);
    return false;  // nothing after it can be read
  }

 private:
  enum class Kind { Root, Sheets, Sheet, Pages, Page, Cells };
  struct Level {
    Kind kind;
    size_t count = 0;               // arrays: elements begun so far
    std::string key;                // objects: the current key
    std::vector<std::string> seen;  // objects: keys so far, to refuse duplicates
    bool hasItems = false;          // a sheet: "pages" or "cells" seen
  };

  // Builder errors name paths inside the value being built; the rest of that value is read
  // over. opening: 1 when the failed event opened a container, which is then open too.
  template <typename F>
  void Guard(F&& f, size_t opening = 0) {
    try {
      f();
    } catch (const ReportError& e) {
      diag_.Error(JoinPath(str(), e.path()), e.what());
      skipDepth_ = builder_.Abandon() + opening;
    }
  }

  // Reading over a refused value: counts its nesting (+1 opens, -1 closes, 0 a scalar) and
  // tells whether the event belongs to it.
  bool Skipping(int step) {
    if (skipDepth_ == 0 && !skipNext_) return false;
    if (skipNext_) {  // the refused value begins
      skipNext_ = false;
      skipDepth_ = step > 0 ? 1 : 0;
      return true;
    }
    if (step > 0) ++skipDepth_;
    if (step < 0) --skipDepth_;
    return true;
  }

  bool Scalar(Json v) {
    if (Skipping(0)) return true;
    if (builder_.Active()) {
      Guard([&] { builder_.Scalar(std::move(v)); });
      if (builder_.Done()) ValueComplete();
      return true;
    }
    if (levels_.empty()) {
      diag_.Error("", "a report is a JSON object {\"sheets\": [...]}");
      return true;
    }
    if (!Open(v.type_name(), false, false)) return true;
    builder_.Start();
    builder_.Scalar(std::move(v));
    ValueComplete();
    return true;
  }

  // A value begins outside the builder: a streamed level, or the start of a built value.
  void OpenValue(bool object) {
    if (levels_.empty()) {
      if (!object) {
        diag_.Error("", "a report is a JSON object {\"sheets\": [...]}");
        skipDepth_ = 1;
        return;
      }
      levels_.push_back(Level{Kind::Root, 0, {}, {}, false});
      return;
    }
    const std::optional<Kind> opened = Open(object ? "object" : "array", object, !object);
    if (!opened) {
      skipDepth_ = 1;
      return;
    }
    const Kind next = *opened;
    if (next == Kind::Root) {  // a built value
      builder_.Start();
      builder_.BeginContainer(object ? Json::object() : Json::array());
      return;
    }
    levels_.push_back(Level{next, 0, {}, {}, false});
    if (next == Kind::Sheet) BeginSheet();
    if (next == Kind::Page) sink_.BeginPage();
  }

  // Where a value of the given JSON type goes: a streamed level, or Root for a built value;
  // none when the type is wrong there (the error is recorded, the value is to be read over).
  std::optional<Kind> Open(const char* type, bool object, bool array) {
    Level& top = levels_.back();
    if (top.kind != Kind::Root && top.kind != Kind::Sheet) ++top.count;
    auto expect = [&](bool ok, const char* what, Kind kind) -> std::optional<Kind> {
      if (ok) return kind;
      diag_.Error(str(), std::string("expected ") + what + ", found " + type);
      return std::nullopt;
    };
    switch (top.kind) {
      case Kind::Root:
        if (top.key == "sheets") return expect(array, "an array of sheets", Kind::Sheets);
        return Kind::Root;
      case Kind::Sheets:
        return expect(object, "a sheet object", Kind::Sheet);
      case Kind::Sheet:
        if (top.key == "pages") return expect(array, "an array of pages", Kind::Pages);
        if (top.key == "cells") return expect(array, "an array of cells", Kind::Cells);
        return Kind::Root;
      case Kind::Pages:
        return expect(array, "a page: an array of objects", Kind::Page);
      case Kind::Page:
        return expect(object, "an object", Kind::Root);
      case Kind::Cells:
        return expect(object, "a cell object", Kind::Root);
    }
    return Kind::Root;
  }

  void BeginSheet() {
    const size_t index = levels_[levels_.size() - 2].count - 1;
    header_ = SheetHeader();
    static const SheetHeader kDefaults;
    sink_.BeginSheet(index, known_ && index < known_->size() ? (*known_)[index] : kDefaults);
  }

  void EndSheet() {
    try {
      FinishSheetHeader(header_);
    } catch (const ReportError& e) {
      diag_.Error(e.path(), e.what());
    }
    summary_.sheets.push_back(std::move(header_));
    sink_.EndSheet(summary_.sheets.back());
  }

  // A built value is complete: hand it to its parser.
  void ValueComplete() {
    const Json value = builder_.Take();
    Level& top = levels_.back();
    // Settings are parsed with their full path, which the header keeps for later checks;
    // page objects and cells with a relative one, joined only on error.
    try {
      if (top.kind == Kind::Root) {
        summary_.author = ReadString(value, str());
      } else if (top.kind == Kind::Sheet) {
        SetSheetKey(header_, top.key, value, str());
      } else {
        ++summary_.items;
        try {
          if (top.kind == Kind::Page) {
            sink_.AddObject(ParsePageObject(value, ""), *this);
          } else {
            sink_.AddCell(ParseCell(value, ""), *this);
          }
        } catch (const ReportError& e) {
          throw ReportError(JoinPath(str(), e.path()), e.what());
        }
        sink_.Tick();
      }
    } catch (const ReportError& e) {
      diag_.Error(e.path(), e.what());
    }
  }

  ReportSink& sink_;
  Diagnostics& diag_;
  const std::vector<SheetHeader>* known_;
  size_t skipDepth_ = 0;   // open containers of a value being read over
  bool skipNext_ = false;  // the next value is read over (its key was refused)
  std::vector<Level> levels_;
  ValueBuilder builder_;
  SheetHeader header_;
  ReportSummary summary_;
};

template <typename Input>
ReportSummary Read(Input&& input, ReportSink& sink, Diagnostics& diag,
                   const std::vector<SheetHeader>* sheets) {
  ReportSax sax(sink, diag, sheets);
  Json::sax_parse(std::forward<Input>(input), &sax);
  return sax.Finish();
}

}  // namespace

ReportSummary ReadReport(std::istream& in, ReportSink& sink, Diagnostics& diag,
                         const std::vector<SheetHeader>* sheets) {
  return Read(in, sink, diag, sheets);
}

ReportSummary ReadReport(std::string_view text, ReportSink& sink, Diagnostics& diag,
                         const std::vector<SheetHeader>* sheets) {
  return Read(text, sink, diag, sheets);
}

void ResolveSheetNames(std::vector<SheetHeader>& sheets, Diagnostics& diag) {
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (!sheets[i].hasName) continue;
    for (size_t j = 0; j < i; ++j) {
      if (sheets[j].hasName && platform::SameTextCI(sheets[j].name, sheets[i].name)) {
        diag.Error(sheets[i].namePath, "the sheet name \"" + sheets[i].name +
                                           "\" is already used by sheets[" + std::to_string(j) +
                                           "]");
        break;
      }
    }
  }
  // Unnamed sheets have an empty name until they get theirs here.
  auto taken = [&](const std::string& name) {
    return std::any_of(sheets.begin(), sheets.end(), [&](const SheetHeader& s) {
      return !s.name.empty() && platform::SameTextCI(s.name, name);
    });
  };
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (sheets[i].hasName) continue;
    size_t n = i + 1;
    while (taken("Sheet" + std::to_string(n))) ++n;
    sheets[i].name = "Sheet" + std::to_string(n);
  }
}

}  // namespace sheetout::cli
