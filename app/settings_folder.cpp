#include "app/settings_folder.h"

#include "platform/file_paths.h"
#include "platform/ini_file.h"
#include "platform/special_folders.h"

std::string PrepareSettingsDir() {
  std::string dir = SpecialFolderPath(sfAppData) + PathDelim + "Tessaloom" + PathDelim;
  if (!DirectoryExists(dir)) CreateDir(dir);
  for (const char* level : {"Freeware", "Vantrell 1.51"}) {
    std::string next = dir + level + PathDelim;
    if (!DirectoryExists(next)) CreateDir(next);
    dir = next;
  }
  return dir;
}

std::string OptionsFilePath(const std::string& settingsDir) { return settingsDir + OptionsFileName; }

void WriteInitEntry(const std::string& settingsDir) {
  TIniFile(OptionsFilePath(settingsDir)).WriteString("Init", "Val", "TRUE");
}
