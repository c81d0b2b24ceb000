/*
 * Converts parsed JSON values to C++ values and throws a ReportError with a path at the first
 * wrong type, range or key. The Read functions check one value each. Fields wraps one object: its
 * constructor rejects unknown keys, then typed getters such as Int look a key up, extend the path
 * and pass the value to the matching Read function. An absent key gives the caller's default
 * unchecked (nullopt for String), but a key holding null is a type error.
 */
#include "json_fields.h"

#include <cmath>
#include <string>

namespace sheetout::cli {
namespace {

[[noreturn]] void Expected(const Json& v, const std::string& path, const std::string& what) {
  throw ReportError(path, "expected " + what + ", found " + std::string(v.type_name()));
}

std::string RangeText(int64_t min, int64_t max) {
  return std::to_string(min) + " to " + std::to_string(max);
}

// The integer value of v, if it is one (also 12.0).
std::optional<int64_t> AsInteger(const Json& v) {
  // is_number_integer is also true for unsigned values, so they are split off here and clamped
  // below; a plain conversion would turn 18446744073709551615 into -1.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return INT64_MAX;  // out of every range we use
    return static_cast<int64_t>(u);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The bound lies below 2^63 (about 9.22e18), so the cast cannot overflow. 12.5, infinity and
    // 1e19 all end as nullopt, which callers report as not an integer.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e18)
      return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string JoinPath(std::string_view base, std::string_view rel) {
  if (base.empty()) return std::string(rel);
  if (rel.empty()) return std::string(base);
  std::string out(base);
  if (rel.front() != '[') out += '.';
  out += rel;
  return out;
}

std::string IndexPath(std::string_view base, size_t index) {
  return std::string(base) + "[" + std::to_string(index) + "]";
}

void RequireObject(const Json& v, const std::string& path) {
  if (!v.is_object()) Expected(v, path, "an object");
}

int64_t ReadInt(const Json& v, const std::string& path, int64_t min, int64_t max) {
  const std::optional<int64_t> i = AsInteger(v);
  if (!i) Expected(v, path, "an integer from " + RangeText(min, max));
  if (*i < min || *i > max)
    throw ReportError(path, std::to_string(*i) + " is out of range (" + RangeText(min, max) + ")");
  return *i;
}

double ReadNumber(const Json& v, const std::string& path, double min, double max) {
  if (!v.is_number()) Expected(v, path, "a number");
  const double d = v.get<double>();
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  if (!(d >= min && d <= max)) {
    Json shown = v;
    throw ReportError(path, shown.dump() + " is out of range (" + Json(min).dump() + " to " +
                                Json(max).dump() + ")");
  }
  return d;
}

bool ReadBool(const Json& v, const std::string& path) {
  if (!v.is_boolean()) Expected(v, path, "true or false");
  return v.get<bool>();
}

std::string ReadString(const Json& v, const std::string& path) {
  if (!v.is_string()) Expected(v, path, "a string");
  std::string s = v.get<std::string>();
  if (s.find('\0') != std::string::npos)
    throw ReportError(path, "a string must not contain the character U+0000");
  return s;
}

uint32_t ReadColor(const Json& v, const std::string& path) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // Digits collect in reading order, so "#12AB34" makes 0x12AB34; the return swaps the outer
    // bytes to 0x34AB12.
    uint32_t rgb = 0;
    bool ok = s.size() == 7 && s[0] == '#';
    for (size_t i = 1; ok && i < 7; ++i) {
      const int d = HexDigit(s[i]);
      ok = d >= 0;
      rgb = rgb << 4 | static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    if (!ok) throw ReportError(path, "expected a colour \"#RRGGBB\", found \"" + s + "\"");
    // #RRGGBB to the record's 0x00BBGGRR.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
  }
  const std::optional<int64_t> i = AsInteger(v);
  if (!i) Expected(v, path, "a colour \"#RRGGBB\" or a number");
  // A number must already be in 0x00BBGGRR order and is returned unchanged: 255 is red, the same
  // as "#FF0000".
  const bool rgb = *i >= 0 && *i <= 0xFFFFFF;
  const bool system = *i >= 0x80000000LL && *i <= 0x80000000LL + 30;
  if (!rgb && !system)
    throw ReportError(path, std::to_string(*i) +
                                " is not a colour (0x00BBGGRR, or 0x80000000 plus a system "
                                "colour number 0-30)");
  return static_cast<uint32_t>(*i);
}

// With names {"left", "right"} the text "right" returns 1. This position is not compared with min
// and max, so the caller's list must itself stay within them. A string given when names is empty
// falls through to the integer check and is refused there.
int32_t ReadCode(const Json& v, const std::string& path, int32_t min, int32_t max,
                 std::initializer_list<std::string_view> names) {
  if (v.is_string() && names.size() > 0) {
    const std::string s = v.get<std::string>();
    int32_t code = 0;
    std::string list;
    for (std::string_view n : names) {
      if (s == n) return code;
      list += (list.empty() ? "\"" : ", \"") + std::string(n) + "\"";
      ++code;
    }
    throw ReportError(path, "unknown value \"" + s + "\" (one of " + list + ", or " +
                                RangeText(min, max) + ")");
  }
  // Tested before ReadInt so that the message can offer names as well; ReadInt alone would mention
  // just the integer range.
  if (!AsInteger(v)) {
    Expected(v, path,
             names.size() > 0 ? "a name or an integer from " + RangeText(min, max)
                              : "an integer from " + RangeText(min, max));
  }
  return static_cast<int32_t>(ReadInt(v, path, min, max));
}

// Keeps a reference to value, so the JSON object has to outlive this Fields. The allowed list is
// used only during construction.
Fields::Fields(const Json& value, std::string path, std::initializer_list<std::string_view> allowed)
    : value_(value), path_(std::move(path)) {
  RequireObject(value, path_);
  for (const auto& item : value.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || item.key() == a;
    if (!known) throw ReportError(PathOf(item.key()), "unknown key \"" + item.key() + "\"");
  }
}

const Json* Fields::Find(std::string_view key) const {
  const auto it = value_.find(key);
  return it == value_.end() ? nullptr : &*it;
}

const Json& Fields::Require(std::string_view key) const {
  const Json* v = Find(key);
  // The error carries the object's own path, since an absent key has no place in the document;
  // errors about a present value carry the key's path.
  if (!v) throw ReportError(path_, "missing key \"" + std::string(key) + "\"");
  return *v;
}

// The limits are 64-bit but the result is cast to 32 bits, so callers must pass limits that fit
// int32_t.
int32_t Fields::Int(std::string_view key, int64_t min, int64_t max, int32_t missing) const {
  const Json* v = Find(key);
  return v ? static_cast<int32_t>(ReadInt(*v, PathOf(key), min, max)) : missing;
}

bool Fields::Bool(std::string_view key, bool missing) const {
  const Json* v = Find(key);
  return v ? ReadBool(*v, PathOf(key)) : missing;
}

std::optional<std::string> Fields::String(std::string_view key) const {
  const Json* v = Find(key);
  if (!v) return std::nullopt;
  return ReadString(*v, PathOf(key));
}

uint32_t Fields::Color(std::string_view key, uint32_t missing) const {
  const Json* v = Find(key);
  return v ? ReadColor(*v, PathOf(key)) : missing;
}

int32_t Fields::Code(std::string_view key, int32_t min, int32_t max, int32_t missing,
                     std::initializer_list<std::string_view> names) const {
  const Json* v = Find(key);
  return v ? ReadCode(*v, PathOf(key), min, max, names) : missing;
}

}  // namespace sheetout::cli
