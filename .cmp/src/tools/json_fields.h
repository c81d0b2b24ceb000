// Typed, range-checked access to the values of a JSON report, with errors that name the
// value's JSON path ("sheets[0].pages[2][5].rect").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "report_model.h"

namespace sheetout::cli {

// Bad input: the message, and the JSON path of the value it is about ("" = the document).
class ReportError : public BadReport {
 public:
  ReportError(std::string path, const std::string& message)
      : BadReport(message), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// "a" + "b" = "a.b", "a" + "[1]" = "a[1]"; an empty side is left out.
std::string JoinPath(std::string_view base, std::string_view rel);
std::string IndexPath(std::string_view base, size_t index);

// Refuses anything but a JSON object.
void RequireObject(const Json& v, const std::string& path);

// Single values. min and max are inclusive; integral floats (12.0) count as integers.
int64_t ReadInt(const Json& v, const std::string& path, int64_t min, int64_t max);
double ReadNumber(const Json& v, const std::string& path, double min, double max);
bool ReadBool(const Json& v, const std::string& path);
std::string ReadString(const Json& v, const std::string& path);  // no NUL characters
// "#RRGGBB" (gives 0x00BBGGRR) or the raw 32-bit value: RGB, or bit 31 and a system
// colour number 0-30.
uint32_t ReadColor(const Json& v, const std::string& path);
// A code from min to max, or one of names (names[i] stands for code i).
int32_t ReadCode(const Json& v, const std::string& path, int32_t min, int32_t max,
                 std::initializer_list<std::string_view> names = {});

// The members of one JSON object; refuses keys outside the allowed list.
class Fields {
 public:
  Fields(const Json& value, std::string path, std::initializer_list<std::string_view> allowed);

  const Json* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  std::string PathOf(std::string_view key) const { return JoinPath(path_, key); }
  const std::string& path() const { return path_; }
  // The value of a key that must be there.
  const Json& Require(std::string_view key) const;

  int32_t Int(std::string_view key, int64_t min, int64_t max, int32_t missing) const;
  bool Bool(std::string_view key, bool missing) const;
  std::optional<std::string> String(std::string_view key) const;
  uint32_t Color(std::string_view key, uint32_t missing) const;
  int32_t Code(std::string_view key, int32_t min, int32_t max, int32_t missing,
               std::initializer_list<std::string_view> names = {}) const;

 private:
  const Json& value_;
  std::string path_;
};

}  // namespace sheetout::cli
