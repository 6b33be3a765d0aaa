#pragma once
// The options and folders that options.ini keeps, as the main window's controls
// and state hold them, and their reading from and writing to the file. The form
// copies its controls into a TSettings before saving and applies one after
// loading; nothing here knows a widget.
//
// The loader does what the controls would do with the values it hands them:
// - a list's ItemIndex outside its items (CaseOpt 5, say) shows no selection,
//   which reads back as -1;
// - the quality track bar holds its position within 60 to 100;
// - the texts of the percentage and pixel edits are taken unchanged: those edits
//   check their range only when they are read or left.
// A resize or naming mode here is both the checked radio and the mode value,
// which the page's rules keep equal. The enabled state of the edits is not
// kept: the rules set it from the radios whenever the options page shows.

#include <cstdint>
#include <string>

#include "app/conversion_sizes.h"
#include "app/defaults.h"
#include "app/output_naming.h"

class TCustomIniFile;

struct TSettings {
  // Folders of the main window; the store folder also fills the store-folder edit.
  std::string OpenDir;
  std::string AddDir;
  std::string StoreDir;

  int32_t ResizeMode = rmNone;                              // a TResizeMode
  std::string Percent = std::to_string(DefaultPercentage);  // text of the percentage edit
  std::string MaxWidth = std::to_string(DefaultMaxWidth);   // texts of the pixel edits
  std::string MaxHeight = std::to_string(DefaultMaxHeight);

  int32_t NamingMode = NamingTranslatePath;  // one of the naming modes
  std::string Prefix = DefaultPrefix;
  std::string Suffix;
  int32_t CaseOption = 0;    // list index: 0 no change, 1 lower, 2 upper; -1 no selection
  int32_t SpacesOption = 0;  // list index: 0 no change, 1 "-", 2 "_"; -1 no selection

  int32_t Quality = DefaultQuality;  // MinQuality to MaxQuality

  friend bool operator==(const TSettings&, const TSettings&) = default;
};

// Reads the file into settings, which start as the form holds them; a missing
// file, section or key leaves the values it would have set as they are. An
// edit's text is read only for the mode that is read: the percentage for
// resize mode 1, the two sizes for mode 2, prefix and suffix for naming mode 1.
// A file that cannot be read reads as empty (TIniFile); only a lack of memory
// fails, as EOutOfMemory "Out of memory", with the values read before it set.
void LoadSettings(const TCustomIniFile& ini, TSettings& settings);

// Writes every value, the edits' texts whatever the modes, except a text that
// holds a line break or a NUL (a folder's name may): no line can hold it, so
// its key keeps what the file held. A failed write raises (EIniFileException
// for TIniFile, EOutOfMemory "Out of memory" for a lack of memory); the values
// written before it stay.
void SaveSettings(TCustomIniFile& ini, const TSettings& settings);
