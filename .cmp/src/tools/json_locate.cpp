/*
 * Parses a document again with nlohmann's SAX parser and stops at the key or array element whose
 * path equals the target. TrackingIterator feeds the parser from the stream buffer and reports
 * each consumed character to Tracker, which holds the start of the last token. LocateSax builds
 * the current path from the parser's events and, on a match, copies that start into found and
 * returns false, which ends the parse.
 */
#include "json_locate.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sheetout::cli {
namespace {

// Follows the characters the parser consumes and remembers where the last token began.
struct Tracker {
  size_t line = 1, column = 0;  // of the last character consumed
  bool inString = false, escape = false, inBare = false;
  // Kept apart because the parser must read one character past a number to see its end: in [12,
  // the comma has already moved structStart when the event for 12 arrives, while valueStart still
  // points at the 1.
  SourcePosition valueStart{1, 1};   // last string, number or literal
  SourcePosition structStart{1, 1};  // last { } [ ] , :

  void Consume(char c) {
    if (c == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
    // Inside a string only an unescaped quote counts, so brackets and commas in text move neither
    // start.
    if (inString) {
      if (escape) escape = false;
      else if (c == '\\') escape = true;
      else if (c == '"') inString = false;
      return;
    }
    if (c == '"') {
      inString = true;
      inBare = false;
      valueStart = {line, column};
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      inBare = false;
    } else if (std::strchr("{}[],:", c)) {
      inBare = false;
      structStart = {line, column};
    } else if (!inBare) {
      inBare = true;
      valueStart = {line, column};
    }
  }
};

// Single-pass: copies share the stream buffer, so advancing one advances them all. A
// default-constructed one serves as the end.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  TrackingIterator() = default;
  TrackingIterator(std::streambuf* buf, Tracker* tracker) : buf_(buf), tracker_(tracker) {}

  // Peeks without consuming, so that Tracker counts a character once, in operator++, however often
  // it is read.
  char operator*() const { return std::char_traits<char>::to_char_type(buf_->sgetc()); }
  TrackingIterator& operator++() {
    tracker_->Consume(std::char_traits<char>::to_char_type(buf_->sbumpc()));
    return *this;
  }
  bool operator==(const TrackingIterator& other) const { return AtEnd() == other.AtEnd(); }
  bool operator!=(const TrackingIterator& other) const { return !(*this == other); }

 private:
  bool AtEnd() const {
    return !buf_ || std::char_traits<char>::eq_int_type(buf_->sgetc(),
                                                        std::char_traits<char>::eof());
  }
  std::streambuf* buf_ = nullptr;
  Tracker* tracker_ = nullptr;
};

// Keeps the path of the current value as a string that grows and shrinks with the nesting.
class LocateSax final : public nlohmann::json_sax<nlohmann::json> {
 public:
  LocateSax(std::string_view target, const Tracker& tracker)
      : target_(target), tracker_(tracker) {}
  std::optional<SourcePosition> found;

  bool null() override { return Value(false); }
  bool boolean(bool) override { return Value(false); }
  bool number_integer(number_integer_t) override { return Value(false); }
  bool number_unsigned(number_unsigned_t) override { return Value(false); }
  bool number_float(number_float_t, const string_t&) override { return Value(false); }
  bool string(string_t&) override { return Value(false); }
  bool binary(binary_t&) override { return Value(false); }
  bool start_object(std::size_t) override { return Value(true, false); }
  bool start_array(std::size_t) override { return Value(true, true); }
  bool end_object() override { return End(); }
  bool end_array() override { return End(); }

  bool key(string_t& k) override {
    key_ = k;
    // The parser has consumed the key just up to its closing quote here, so valueStart is still
    // the opening quote.
    if (Matches(MemberSegment())) {
      found = tracker_.valueStart;
      return false;
    }
    return true;
  }

  // A syntax error ends the search without an exception, and found stays empty.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Level {
    bool array;
    size_t count;
    size_t pathLength;  // of path_ before this level's segment
  };

  std::string MemberSegment() const { return path_.empty() ? key_ : "." + key_; }

  bool Matches(const std::string& segment) const {
    // The lengths are compared first, which keeps the offset in the last compare within target_;
    // beyond its end compare would throw.
    return path_.size() + segment.size() == target_.size() &&
           target_.compare(0, path_.size(), path_) == 0 &&
           target_.compare(path_.size(), std::string_view::npos, segment) == 0;
  }

  // For the target "a[1]", the array under key a sets path_ to "a"; its first element takes "[0]",
  // its second "[1]", which matches.
  bool Value(bool container, bool array = false) {
    std::string segment;
    if (!levels_.empty()) {
      Level& top = levels_.back();
      // count rises for scalars and containers alike, or later indexes would be too low.
      segment = top.array ? "[" + std::to_string(top.count++) + "]" : MemberSegment();
      // A member was already matched by its key.
      if (top.array && Matches(segment)) {
        found = container ? tracker_.structStart : tracker_.valueStart;
        return false;
      }
    } else if (target_.empty()) {
      found = container ? tracker_.structStart : tracker_.valueStart;
      return false;
    }
    if (container) {
      levels_.push_back({array, 0, path_.size()});
      path_ += segment;
    }
    return true;
  }

  bool End() {
    path_.resize(levels_.back().pathLength);
    levels_.pop_back();
    return true;
  }

  std::string_view target_;
  const Tracker& tracker_;
  std::vector<Level> levels_;
  std::string path_;
  std::string key_;
};

}  // namespace

std::optional<SourcePosition> LocatePath(std::istream& in, std::string_view path) {
  Tracker tracker;
  LocateSax sax(path, tracker);
  nlohmann::json::sax_parse(TrackingIterator(in.rdbuf(), &tracker), TrackingIterator(), &sax);
  return sax.found;
}

}  // namespace sheetout::cli
