/*
 * Finds and prepares the per-user settings folder and writes the start marker into its options
 * file. PrepareSettingsDir returns the folder path that OptionsFilePath and WriteInitEntry then
 * take, and CreateApplicationDataFolder makes the application-data folder those levels sit under.
 */
#include "app/settings_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/exceptions.h"
#include "platform/file_paths.h"
#include "platform/ini_file.h"
#include "platform/special_folders.h"

void CreateApplicationDataFolder() {
  const std::string appData = SpecialFolderPath(sfAppData);
  if (appData.empty()) return;
  std::error_code ec;
  // create_directories answers true only when it made the folder, so an existing folder keeps its
  // permissions; errors go into ec instead of throwing.
  if (std::filesystem::create_directories(appData, ec))
    std::filesystem::permissions(appData, std::filesystem::perms::owner_all, ec);
}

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
  WithPlatformOutOfMemory([&] { TIniFile(OptionsFilePath(settingsDir)).WriteString("Init", "Val", "TRUE"); });
}
