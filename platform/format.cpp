/*
 * Walks the format once, copying plain characters and replacing each placeholder with the next
 * argument in order; any malformed or ill-matched placeholder raises EConvertError through
 * BadFormat, while arguments left over are ignored.
 */
#include "platform/format.h"

#include <cstdlib>

#include "platform/exceptions.h"

namespace {

[[noreturn]] void BadFormat(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

}  // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 32);
  auto next = args.begin();
  // Hands out the arguments in order and fails once they run out; with ".*" the precision argument
  // is taken before the value it applies to.
  auto take = [&]() -> const FormatArg& {
    if (next == args.end()) BadFormat(format);
    return *next++;
  };
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) BadFormat(format);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // Optional precision: ".N" or ".*".
    int precision = -1;
    if (format[i] == '.') {
      if (++i >= format.size()) BadFormat(format);
      if (format[i] == '*') {
        const FormatArg& p = take();
        if (p.IsString()) BadFormat(format);
        precision = static_cast<int>(p.AsInt());
        ++i;
      } else {
        precision = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
          precision = precision * 10 + (format[i++] - '0');
      }
      // A conversion letter must follow the precision, so "%.5" at the end of the format fails
      // here.
      if (i >= format.size()) BadFormat(format);
    }
    const FormatArg& arg = take();
    switch (format[i]) {
      case 's': {
        if (!arg.IsString()) BadFormat(format);
        const std::string& s = arg.AsString();
        out += precision >= 0 && static_cast<size_t>(precision) < s.size() ? s.substr(0, precision) : s;
        break;
      }
      case 'd': {
        if (arg.IsString()) BadFormat(format);
        int64_t v = arg.AsInt();
        // Negating through uint64_t gives INT64_MIN its digits without overflow; "%.3d" with -7
        // pads "7" to "007", then writes the sign first, giving "-007".
        std::string digits = std::to_string(v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
        if (precision > 0 && digits.size() < static_cast<size_t>(precision))
          digits.insert(0, precision - digits.size(), '0');
        if (v < 0) out += '-';
        out += digits;
        break;
      }
      default: BadFormat(format);
    }
  }
  return out;
}
