#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/exceptions.h"
#include "platform/file_writing.h"
#include "platform/format.h"
#include "platform/streams.h"

namespace {

// The longest value the profile functions return; a longer one is cut.
constexpr size_t MaxValueLength = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name
  std::string_view value;  // raw value of a key, blanks around it removed
};

// One line without its line break. Blank lines and ";" comments are Other; a
// line without "=" is a key with an empty value. A line ends at its first NUL, as
// it does for a reader of C strings: what follows is part of no name or value,
// so a value can never hand on a name that the system would cut short.
ParsedLine ParseLine(std::string_view line) {
  std::string_view text = TrimBlanks(line.substr(0, line.find('\0')));
  if (text.empty() || text.front() == ';') return {};
  if (text.front() == '[') {
    size_t close = text.rfind(']');
    std::string_view name = close == std::string_view::npos ? text.substr(1) : text.substr(1, close - 1);
    return {LineKind::Section, TrimBlanks(name), {}};
  }
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return {LineKind::Key, text, {}};
  return {LineKind::Key, TrimBlanks(text.substr(0, eq)), TrimBlanks(text.substr(eq + 1))};
}

// Where a key lies in the file's text, or where it would go.
struct KeyPlace {
  bool sectionFound = false;
  bool keyFound = false;
  size_t insertAt = 0;   // start of the line after the section's last key (or its header)
  size_t lineBegin = 0;  // the key's line, line break excluded
  size_t lineEnd = 0;
  std::string_view value;
};

KeyPlace Locate(std::string_view text, std::string_view section, std::string_view ident) {
  KeyPlace place;
  bool inSection = false;
  for (size_t begin = 0; begin < text.size();) {
    size_t newline = text.find('\n', begin);
    size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
    size_t end = newline == std::string_view::npos ? text.size() : newline;
    if (end > begin && text[end - 1] == '\r') --end;
    ParsedLine line = ParseLine(text.substr(begin, end - begin));
    if (line.kind == LineKind::Section) {
      if (place.sectionFound) break;  // a later section of the same name is not read
      inSection = SameName(line.name, section);
      if (inSection) {
        place.sectionFound = true;
        place.insertAt = next;
      }
    } else if (inSection && line.kind == LineKind::Key) {
      place.insertAt = next;
      if (SameName(line.name, ident)) {
        place.keyFound = true;
        place.lineBegin = begin;
        place.lineEnd = end;
        place.value = line.value;
        return place;
      }
    }
    begin = next;
  }
  return place;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Cuts to at most max bytes without splitting a UTF-8 sequence.
std::string_view CutValue(std::string_view value, size_t max) {
  if (value.size() <= max) return value;
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return value.substr(0, end);
}

bool HoldsLineBreak(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

bool IsWritableName(std::string_view name) {
  return !name.empty() && !HoldsLineBreak(name) && TrimBlanks(name).size() == name.size();
}

// The value as it goes on the line: quoted when the reader would otherwise
// trim it or take its own enclosing quotes off.
std::string StoredValue(std::string_view value) {
  bool quote = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || Unquote(value) != value);
  std::string stored;
  stored.reserve(value.size() + 2);
  if (quote) stored += '"';
  stored += value;
  if (quote) stored += '"';
  return stored;
}

// The file's text; nullopt when it exists but cannot be read, or is no regular
// file: a FIFO would block the opening and a device may never end or hand out
// data that is not ours to take.
std::optional<std::string> ReadText(const std::string& fileName) {
  TFileHandle file;
  if (int error = OpenFile(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY, file))
    return error == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
  struct stat st {};
  if (::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t n = FileSystemCalls().Read(file.Fd(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace

bool TryStrToInt(std::string_view text, int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  uint64_t magnitude = 0;
  for (char c : text) {
    int digit = base == 16 ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  int64_t result;
  if (base == 16) {
    result = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    if (negative) result = -result;
  } else {
    result = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  }
  if (result < INT32_MIN || result > INT32_MAX) return false;
  value = static_cast<int32_t>(result);
  return true;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
  return WithPlatformOutOfMemory([&] {
    std::optional<std::string> text = ReadText(fileName_);
    if (!text) return std::string(def);
    KeyPlace place = Locate(*text, section, ident);
    if (!place.keyFound) return std::string(def);
    return std::string(CutValue(Unquote(place.value), MaxValueLength));
  });
}

int32_t TCustomIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t def) const {
  int32_t value;
  return TryStrToInt(ReadString(section, ident, ""), value) ? value : def;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return WithPlatformOutOfMemory([&] {
    std::optional<std::string> text = ReadText(fileName_);
    return text && Locate(*text, section, ident).keyFound;
  });
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  WithPlatformOutOfMemory([&] { WriteLines(section, ident, value); });
}

void TIniFile::WriteLines(std::string_view section, std::string_view ident, std::string_view value) {
  if (!IsWritableName(section) || !IsWritableName(ident) || ident.front() == ';' || ident.front() == '[' ||
      ident.find('=') != ident.npos || HoldsLineBreak(value))
    WriteFailed();
  std::optional<std::string> text = ReadText(fileName_);
  if (!text) WriteFailed();  // replacing a file we cannot read would lose its other lines

  size_t firstBreak = text->find('\n');
  std::string eol =
      firstBreak != std::string::npos && firstBreak > 0 && (*text)[firstBreak - 1] == '\r' ? "\r\n" : "\n";
  std::string stored = StoredValue(value);

  KeyPlace place = Locate(*text, section, ident);
  std::string& t = *text;
  if (place.keyFound) {
    std::string_view line(t.data() + place.lineBegin, place.lineEnd - place.lineBegin);
    std::string name(ParseLine(line).name);
    t.replace(place.lineBegin, place.lineEnd - place.lineBegin, name + "=" + stored);
  } else {
    size_t at = place.sectionFound ? place.insertAt : t.size();
    std::string lines;
    if (at == t.size() && !t.empty() && t.back() != '\n') lines += eol;
    if (!place.sectionFound) lines.append("[").append(section).append("]").append(eol);
    lines.append(ident).append("=").append(stored).append(eol);
    t.insert(at, lines);
  }
  if (ReplaceFileContent(fileName_, t) != 0) WriteFailed();
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
  WriteString(section, ident, WithPlatformOutOfMemory([&] { return Format("%d", {value}); }));
}

void TIniFile::WriteFailed() const { throw EIniFileException(msg::IniWriteError, {ExpandFileName(fileName_)}); }
