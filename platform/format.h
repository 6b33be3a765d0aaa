#pragma once
// String formatting with the placeholders the messages use: "%s", "%d", "%.*d"
// (precision taken from the argument list) and "%%".

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

class FormatArg {
 public:
  FormatArg(std::string_view s) : value_(std::string(s)) {}
  FormatArg(const std::string& s) : value_(s) {}
  FormatArg(const char* s) : value_(std::string(s ? s : "")) {}
  FormatArg(int v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned long v) : value_(static_cast<int64_t>(v)) {}

  bool IsString() const { return std::holds_alternative<std::string>(value_); }
  const std::string& AsString() const { return std::get<std::string>(value_); }
  int64_t AsInt() const { return std::get<int64_t>(value_); }

 private:
  std::variant<std::string, int64_t> value_;
};

// Raises EConvertError "Format '%s' invalid or incompatible with argument" on a
// placeholder without a fitting argument.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
