#include "app/output_naming.h"

#include <algorithm>
#include <cerrno>

#include "platform/exceptions.h"
#include "platform/format.h"
#include "platform/picture.h"

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The file name without its last four characters. Names are UTF-8, so a
// character is a whole code point; for the ".psd" of every listed file that is
// the same as four bytes.
std::string Stem(const std::string& fileName) {
  size_t end = fileName.size();
  for (int cut = 0; cut < 4; ++cut) {
    if (end == 0) return {};
    --end;
    while (end > 0 && IsContinuationByte(fileName[end])) --end;
  }
  return fileName.substr(0, end);
}

// Drops the drive delimiters and turns each separator into a blank.
std::string Flatten(const std::string& path, const TPathDelimiters& form) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (form.Drive != '\0' && c == form.Drive) continue;
    out += c == form.Separator ? ' ' : c;
  }
  return out;
}

// One left-to-right pass replacing each "  " by " ", without rescanning the
// result: a run of n blanks keeps (n + 1) / 2 of them.
std::string Squeeze(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return out;
}

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& text) {
  auto first = std::find_if_not(text.begin(), text.end(), IsTrimmed);
  auto last = std::find_if_not(text.rbegin(), text.rend(), IsTrimmed).base();
  return first < last ? std::string(first, last) : std::string();
}

std::string Autonumber(int32_t rowIndex, int32_t rowCount, const TNamingOptions& options) {
  int digits = static_cast<int>(Format("%d", {rowCount}).size());
  std::string name = Format("%.*d", {digits, rowIndex + 1});
  if (!options.Prefix.empty()) name = options.Prefix + " " + name;
  if (!options.Suffix.empty()) name += " " + options.Suffix;
  return Squeeze(name);
}

}  // namespace

TOutputName BuildOutputName(const std::string& sourcePath, int32_t rowIndex, int32_t rowCount,
                            const TNamingOptions& options, const TPathDelimiters& form) {
  TOutputName result;
  std::string folder = Flatten(ExtractFilePath(sourcePath, form), form);
  std::string stem = Stem(ExtractFileName(sourcePath, form));
  switch (options.NamingMode) {
    case NamingTranslatePath: result.BaseName = Squeeze(folder + " " + stem); break;
    case NamingAutonumber: result.BaseName = Autonumber(rowIndex, rowCount, options); break;
    case NamingSubFolderByPath:
      result.SubFolder = Trim(folder);
      result.BaseName = Squeeze(stem);
      break;
    default: break;
  }
  result.BaseName = Trim(result.BaseName);

  result.Extension = ".jpg";
  if (options.CaseOption == 1) {
    result.BaseName = LowerCase(std::move(result.BaseName));
    result.SubFolder = LowerCase(std::move(result.SubFolder));
  } else if (options.CaseOption == 2) {
    result.BaseName = UpperCase(std::move(result.BaseName));
    result.SubFolder = UpperCase(std::move(result.SubFolder));
    result.Extension = ".JPG";
  }

  if (options.SpacesOption == 1 || options.SpacesOption == 2) {
    char blank = options.SpacesOption == 1 ? '-' : '_';
    std::replace(result.BaseName.begin(), result.BaseName.end(), ' ', blank);
    std::replace(result.SubFolder.begin(), result.SubFolder.end(), ' ', blank);
  }
  return result;
}

std::string OutputFolder(const std::string& storeFolder, const TOutputName& name, int32_t namingMode,
                         const TPathDelimiters& form) {
  if (namingMode != NamingSubFolderByPath) return storeFolder;
  return storeFolder + form.Separator + name.SubFolder;
}

std::string OutputFilePath(const std::string& storeFolder, const TOutputName& name, int32_t namingMode,
                           const TPathDelimiters& form) {
  return OutputFolder(storeFolder, name, namingMode, form) + form.Separator + name.BaseName + name.Extension;
}

namespace {

bool IsSeparator(char c, const TPathDelimiters& form) { return c == form.Separator || c == '/'; }

bool HoldsSeparator(const std::string& text, const TPathDelimiters& form) {
  return std::any_of(text.begin(), text.end(), [&form](char c) { return IsSeparator(c, form); });
}

// True when a name relative to the store folder, taken apart at its separators as
// the system takes it, reaches above it (a ".." past the levels before it), or
// names a drive of its own.
bool LeadsOutside(const std::string& relative, const TPathDelimiters& form) {
  if (form.Drive != '\0' && relative.find(form.Drive) != std::string::npos) return true;
  int depth = 0;
  for (size_t start = 0;;) {
    size_t end = start;
    while (end < relative.size() && !IsSeparator(relative[end], form)) ++end;
    const std::string level = relative.substr(start, end - start);
    if (level == "..") {
      if (--depth < 0) return true;
    } else if (!level.empty() && level != ".") {
      ++depth;
    }
    if (end == relative.size()) return false;
    start = end + 1;
  }
}

}  // namespace

void CheckOutputName(const std::string& storeFolder, const TOutputName& name, int32_t namingMode,
                     const TPathDelimiters& form) {
  const std::string fileName = name.BaseName + name.Extension;
  const bool subFolder = namingMode == NamingSubFolderByPath && !name.SubFolder.empty();
  const std::string relative = subFolder ? name.SubFolder + form.Separator + fileName : fileName;
  std::string reason;
  if (HoldsNul(relative))
    reason = SysErrorMessage(EINVAL);  // what the system answers for a name it cannot be given
  else if (LeadsOutside(relative, form))
    reason = OutsideStoreFolderReason;
  else if (HoldsSeparator(fileName, form) || (subFolder && HoldsSeparator(name.SubFolder, form)))
    reason = FolderSeparatorReason;
  if (!reason.empty())
    throw EFCreateError(msg::FCreateError, {OutputFilePath(storeFolder, name, namingMode, form), reason});
}
