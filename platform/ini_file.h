#pragma once
// TIniFile: a profile (INI) file read and written key by key, with the rules of
// the system's profile functions. Nothing is held open or cached between calls:
// each read looks at the file as it is, each write replaces the file at once.

#include <cstdint>
#include <string>
#include <string_view>

// Parses a whole text as a 32-bit integer: decimal with an optional sign, or
// hexadecimal after "$" or "0x" (up to 8 digits, taken as the 32-bit pattern).
bool TryStrToInt(std::string_view text, int32_t& value);

// The operations of a profile file, for code that reads and writes settings
// without caring where they are kept.
class TCustomIniFile {
 public:
  virtual ~TCustomIniFile() = default;

  virtual std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const = 0;
  // def when the key is missing, empty or not an integer (TryStrToInt).
  virtual int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t def) const;
  virtual bool ValueExists(std::string_view section, std::string_view ident) const = 0;

  virtual void WriteString(std::string_view section, std::string_view ident, std::string_view value) = 0;
  // Decimal, with a minus sign when negative.
  virtual void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
};

class TIniFile : public TCustomIniFile {
 public:
  explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

  // Section and key names match without regard to ASCII case; a file that is
  // missing or cannot be read reads as empty, and so does anything that is no
  // regular file (a FIFO, a device), which is never waited for nor read from. A
  // line ends at its first NUL, so a name or value never holds one. A lack of
  // memory, here and in a write, raises EOutOfMemory "Out of memory".
  // The value, blanks around it removed and one pair of enclosing quotes (' or ")
  // dropped, cut to 2047 bytes; def only when the key is missing, so a key with
  // an empty value reads as "".
  std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const override;
  bool ValueExists(std::string_view section, std::string_view ident) const override;

  // Updates the key's line in place, or adds the key at the end of its section,
  // or the section at the end of the file; every other line stays as it was.
  // The new file is written beside the old one and renamed over it
  // (TFileReplacement), so a failure leaves the previous file whole; only in a
  // folder that takes no new file is it written in place. A value with leading or
  // trailing blanks, or already enclosed in quotes, is written in double quotes
  // so that it reads back unchanged. A value holding a line break or a NUL
  // cannot be held by a line of the file and is refused, as is a name that would
  // not read back. Every other failure, a file that cannot be read among them
  // (its other lines would be lost), raises EIniFileException "Unable to write
  // to %s" with the file's full name; the file is left untouched, also after a
  // lack of memory.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value) override;

 private:
  void WriteLines(std::string_view section, std::string_view ident, std::string_view value);
  [[noreturn]] void WriteFailed() const;

  std::string fileName_;
};
