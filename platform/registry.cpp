/*
 * Maps registry keys to INI files: KeyFileName builds the path, OpenKey checks or creates the file
 * and remembers it, and each value call opens a TIniFile on that remembered path inside
 * WithPlatformOutOfMemory.
 */
#include "platform/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/exceptions.h"
#include "platform/file_paths.h"
#include "platform/file_writing.h"
#include "platform/ini_file.h"
#include "platform/special_folders.h"

namespace {

constexpr const char* ValuesSection = "Values";

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  // HoldsNul is checked first because c_str would cut the path at the first NUL.
  return !HoldsNul(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string TRegistry::KeyFileName(const std::string& key) {
  std::string config = SpecialFolderPath(sfAppData);
  if (config.empty() || key.empty()) return {};
  std::string path = config + "/registry";
  size_t begin = 0;
  for (;;) {
    size_t end = key.find('\\', begin);
    std::string name = key.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // With the configuration folder "/home/u/.config", key A\B gives
    // "/home/u/.config/registry/A/B.ini", while A\\B or A\.. gives empty.
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != name.npos)
      return {};
    path += '/' + name;
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return path + ".ini";
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  // Closing first means a failed open leaves no key open.
  CloseKey();
  return WithPlatformOutOfMemory([&] {
    std::string file = KeyFileName(key);
    if (file.empty()) return false;
    if (!IsRegularFile(file)) {
      if (!canCreate) return false;
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
      TFileHandle created;
      int error = CreateExclusive(file, created);
      // Another writer may have created it meanwhile; anything else of that name is no key.
      if (error == EEXIST ? !IsRegularFile(file) : error != 0) return false;
    }
    fileName_ = file;
    return true;
  });
}

bool TRegistry::ValueExists(const std::string& name) const {
  return HasCurrentKey() &&
         WithPlatformOutOfMemory([&] { return TIniFile(fileName_).ValueExists(ValuesSection, name); });
}

std::optional<int32_t> TRegistry::ReadInteger(const std::string& name) const {
  // Checking existence first keeps a missing value from being read as an empty string.
  if (!ValueExists(name)) return std::nullopt;
  int32_t value;
  std::string text = WithPlatformOutOfMemory([&] { return TIniFile(fileName_).ReadString(ValuesSection, name, ""); });
  // A value whose text TryStrToInt rejects gives nullopt, not an exception.
  if (!TryStrToInt(text, value)) return std::nullopt;
  return value;
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
  if (!HasCurrentKey()) throw ERegistryException(msg::RegSetDataFailed, {name});
  try {
    WithPlatformOutOfMemory([&] { TIniFile(fileName_).WriteInteger(ValuesSection, name, value); });
  } catch (const EIniFileException&) {
    throw ERegistryException(msg::RegSetDataFailed, {name});
  }
}
