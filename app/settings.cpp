#include "app/settings.h"

#include <algorithm>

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
    s.Percent = ini.ReadString("RezOpt", "Perc", "75");
    s.ResizeMode = rmPercentage;
  }
  if (ini.ReadInteger("RezOpt", "Mode", rmNone) == rmPixels) {
    s.MaxWidth = ini.ReadString("RezOpt", "Pxwd", "1024");
    s.MaxHeight = ini.ReadString("RezOpt", "Pxht", "768");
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
    s.Prefix = ini.ReadString("NamingOpt", "Autpref", "Image");
    s.Suffix = ini.ReadString("NamingOpt", "Autsuff", "");
    s.NamingMode = NamingAutonumber;
  }
  if (ini.ReadInteger("NamingOpt", "Mode", NamingTranslatePath) == NamingSubFolderByPath)
    s.NamingMode = NamingSubFolderByPath;
}

}  // namespace

void LoadSettings(const TCustomIniFile& ini, TSettings& s) {
  if (std::string v = ini.ReadString("InitDir", "Open", ""); !v.empty()) s.OpenDir = v;
  if (std::string v = ini.ReadString("InitDir", "Add", ""); !v.empty()) s.AddDir = v;
  if (std::string v = ini.ReadString("InitDir", "Store", ""); !v.empty()) s.StoreDir = v;
  LoadResizeMode(ini, s);
  LoadNamingMode(ini, s);
  s.CaseOption = ListIndex(ini.ReadInteger("NamingOpt", "CaseOpt", 0));
  s.SpacesOption = ListIndex(ini.ReadInteger("NamingOpt", "SpaceOpt", 0));
  s.Quality = std::clamp(ini.ReadInteger("Savejpg", "Qlt", 90), MinQuality, MaxQuality);
}

void SaveSettings(TCustomIniFile& ini, const TSettings& s) {
  ini.WriteString("InitDir", "Add", s.AddDir);
  ini.WriteString("InitDir", "Store", s.StoreDir);
  ini.WriteString("InitDir", "Open", s.OpenDir);
  ini.WriteString("RezOpt", "Perc", s.Percent);
  ini.WriteString("RezOpt", "Pxwd", s.MaxWidth);
  ini.WriteString("RezOpt", "Pxht", s.MaxHeight);
  ini.WriteInteger("RezOpt", "Mode", s.ResizeMode);
  ini.WriteInteger("NamingOpt", "Mode", s.NamingMode);
  ini.WriteString("NamingOpt", "Autpref", s.Prefix);
  ini.WriteString("NamingOpt", "Autsuff", s.Suffix);
  ini.WriteInteger("NamingOpt", "CaseOpt", s.CaseOption);
  ini.WriteInteger("NamingOpt", "SpaceOpt", s.SpacesOption);
  ini.WriteInteger("Savejpg", "Qlt", s.Quality);
}
