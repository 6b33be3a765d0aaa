#pragma once
// The settings folder below the user's application-data folder and the
// [Init] entry that every start writes into its options.ini.

#include <string>

inline constexpr const char* OptionsFileName = "options.ini";

// Creates the user's application-data folder (and the folders above it) when it
// is missing, readable by its owner only: a new account may have none yet, and
// without it no setting could ever be kept. Nothing happens when the platform
// reports no such folder; a failure is not reported (it shows when options.ini
// cannot be written).
void CreateApplicationDataFolder();

// Builds <application data>/Tessaloom/Freeware/Vantrell 1.51/, one level at a
// time, each created only when missing; the creations are not checked (a level
// that could not be made shows when options.ini cannot be written). Returns the
// folder ending in the separator. Without an application-data folder the levels
// go below the root.
std::string PrepareSettingsDir();

// settingsDir + "options.ini".
std::string OptionsFilePath(const std::string& settingsDir);

// Writes Val=TRUE into the section Init; raises EIniFileException "Unable to
// write to %s", or EOutOfMemory "Out of memory" for a lack of memory.
void WriteInitEntry(const std::string& settingsDir);
