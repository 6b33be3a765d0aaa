#pragma once
// TRegistry: keys and integer values of the current user's part of the
// registry. On this system a key is one INI-format file whose path mirrors the
// key path below the user's configuration folder: key "A\B\C" is the file
// <application data>/registry/A/B/C.ini, its values in the section [Values]
// (TIniFile's rules). A name that is no regular file is no key: it is never
// read, written nor waited for. A lack of memory in any operation raises
// EOutOfMemory "Out of memory".

#include <cstdint>
#include <optional>
#include <string>

class TRegistry {
 public:
  // Opens a key, a path of names separated by "\". With canCreate a missing key
  // (and the keys above it) is created. False when the key is missing and not
  // to be created, cannot be created, or its path holds a name that no file can
  // stand for ("", ".", "..", or one containing "/").
  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey() { fileName_.clear(); }
  bool HasCurrentKey() const { return !fileName_.empty(); }

  // Value names match without regard to ASCII case. With no key open nothing exists.
  bool ValueExists(const std::string& name) const;
  // The value as written by WriteInteger; nullopt when it is missing or holds no integer.
  std::optional<int32_t> ReadInteger(const std::string& name) const;
  // Raises ERegistryException "Failed to set data for '%s'" with the value's
  // name when no key is open or the key's file cannot be written.
  void WriteInteger(const std::string& name, int32_t value);

  // The file that holds a key; empty when the key path is unusable or there is no configuration folder.
  static std::string KeyFileName(const std::string& key);

 private:
  std::string fileName_;
};
