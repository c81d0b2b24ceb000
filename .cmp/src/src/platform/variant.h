// The value of a cell: a small variant with the kinds that a range's cell kind tells apart.
#pragma once

#include <cstdint>
#include <string>

namespace sheetout::platform {

enum class VariantKind : uint8_t {
  Empty, Int16, Int32, Single, Double, Currency, Byte, Boolean, Date, String
};

constexpr bool IsNumericKind(VariantKind kind) {
  switch (kind) {
    case VariantKind::Int16: case VariantKind::Int32: case VariantKind::Single:
    case VariantKind::Double: case VariantKind::Currency: case VariantKind::Byte:
      return true;
    default:
      return false;
  }
}

struct TVariant {
  VariantKind Kind = VariantKind::Empty;
  double Number = 0;  // numeric kinds, boolean (0/1) and date (days since 1899-12-30)
  std::string Text;   // String: UTF-8

  TVariant() = default;
  TVariant(double v) : Kind(VariantKind::Double), Number(v) {}
  TVariant(int32_t v) : Kind(VariantKind::Int32), Number(v) {}
  TVariant(bool v) : Kind(VariantKind::Boolean), Number(v ? 1 : 0) {}
  TVariant(std::string v) : Kind(VariantKind::String), Text(std::move(v)) {}
  TVariant(const char* v) : Kind(VariantKind::String), Text(v ? v : "") {}
  static TVariant Of(VariantKind kind, double number) {
    TVariant v;
    v.Kind = kind;
    v.Number = number;
    return v;
  }

  bool IsEmpty() const { return Kind == VariantKind::Empty; }
  bool IsText() const { return Kind == VariantKind::String; }
  bool IsNumeric() const { return IsNumericKind(Kind); }
  // The value as text, for the kinds that are written as strings.
  std::string AsText() const;
};

}  // namespace sheetout::platform
