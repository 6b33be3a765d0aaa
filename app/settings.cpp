#include "app/settings.h"

#include <algorithm>
#include <string_view>

#include "platform/exceptions.h"
#include "platform/ini_file.h"

namespace {

constexpr int32_t ListItems = 3;  // both naming lists hold three items

// A list given an index outside its items shows no selection.
int32_t ListIndex(int32_t index) { return index >= 0 && index < ListItems ? index : -1; }

void LoadResizeMode(const TCustomIniFile& ini, TSettings& s) {
  // Present but empty: the no-resize rule runs with the radios as they are,
  // which leaves the mode as it is.
  if (ini.ReadString("RezOpt", "Mode", "0").empty()) return;
  // Three separate tests, each reading the value again, as the form does.
  if (ini.ReadInteger("RezOpt", "Mode", rmNone) == rmNone) s.ResizeMode = rmNone;
  if (ini.ReadInteger("RezOpt", "Mode", rmNone) == rmPercentage) {
    s.Percent = ini.ReadString("RezOpt", "Perc", std::to_string(DefaultPercentage));
    s.ResizeMode = rmPercentage;
  }
  if (ini.ReadInteger("RezOpt", "Mode", rmNone) == rmPixels) {
    s.MaxWidth = ini.ReadString("RezOpt", "Pxwd", std::to_string(DefaultMaxWidth));
    s.MaxHeight = ini.ReadString("RezOpt", "Pxht", std::to_string(DefaultMaxHeight));
    s.ResizeMode = rmPixels;
  }
}

void LoadNamingMode(const TCustomIniFile& ini, TSettings& s) {
  if (ini.ReadString("NamingOpt", "Mode", "0").empty()) {
    s.NamingMode = NamingTranslatePath;
    return;
  }
  if (ini.ReadInteger("NamingOpt", "Mode", NamingTranslatePath) == NamingTranslatePath)
    s.NamingMode = NamingTranslatePath;
  if (ini.ReadInteger("NamingOpt", "Mode", NamingTranslatePath) == NamingAutonumber) {
    s.Prefix = ini.ReadString("NamingOpt", "Autpref", DefaultPrefix);
    s.Suffix = ini.ReadString("NamingOpt", "Autsuff", "");
    s.NamingMode = NamingAutonumber;
  }
  if (ini.ReadInteger("NamingOpt", "Mode", NamingTranslatePath) == NamingSubFolderByPath)
    s.NamingMode = NamingSubFolderByPath;
}

// A line of the file cannot hold a line break (nor a NUL). A folder name may hold
// one; writing it would fail and keep the program from ending, so such a value
// is not written and the key keeps what the file held before.
void WriteText(TCustomIniFile& ini, std::string_view section, std::string_view ident, const std::string& value) {
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return;
  ini.WriteString(section, ident, value);
}

}  // namespace

void LoadSettings(const TCustomIniFile& ini, TSettings& s) {
  WithPlatformOutOfMemory([&] {
    if (std::string v = ini.ReadString("InitDir", "Open", ""); !v.empty()) s.OpenDir = v;
    if (std::string v = ini.ReadString("InitDir", "Add", ""); !v.empty()) s.AddDir = v;
    if (std::string v = ini.ReadString("InitDir", "Store", ""); !v.empty()) s.StoreDir = v;
    LoadResizeMode(ini, s);
    LoadNamingMode(ini, s);
    s.CaseOption = ListIndex(ini.ReadInteger("NamingOpt", "CaseOpt", 0));
    s.SpacesOption = ListIndex(ini.ReadInteger("NamingOpt", "SpaceOpt", 0));
    s.Quality = std::clamp(ini.ReadInteger("Savejpg", "Qlt", DefaultQuality), MinQuality, MaxQuality);
  });
}

void SaveSettings(TCustomIniFile& ini, const TSettings& s) {
  WithPlatformOutOfMemory([&] {
    WriteText(ini, "InitDir", "Add", s.AddDir);
    WriteText(ini, "InitDir", "Store", s.StoreDir);
    WriteText(ini, "InitDir", "Open", s.OpenDir);
    WriteText(ini, "RezOpt", "Perc", s.Percent);
    WriteText(ini, "RezOpt", "Pxwd", s.MaxWidth);
    WriteText(ini, "RezOpt", "Pxht", s.MaxHeight);
    ini.WriteInteger("RezOpt", "Mode", s.ResizeMode);
    ini.WriteInteger("NamingOpt", "Mode", s.NamingMode);
    WriteText(ini, "NamingOpt", "Autpref", s.Prefix);
    WriteText(ini, "NamingOpt", "Autsuff", s.Suffix);
    ini.WriteInteger("NamingOpt", "CaseOpt", s.CaseOption);
    ini.WriteInteger("NamingOpt", "SpaceOpt", s.SpacesOption);
    ini.WriteInteger("Savejpg", "Qlt", s.Quality);
  });
}
