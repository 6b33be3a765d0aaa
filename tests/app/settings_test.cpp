/*
 * Tests LoadSettings and SaveSettings, which move a TSettings between the form's values and an INI
 * file through the TCustomIniFile interface. LoadSettings starts from the settings passed in and
 * changes only what the file states, holding values to what the form's controls could show.
 * SaveSettings writes every value in a fixed order and leaves out any text that one line cannot
 * hold. The file-based tests go through TIniFile on a temporary file. RecordingIni answers from a
 * map, records each read and write, and can throw at a chosen key, so the tests can check call
 * order and error translation.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/settings_folder.h"
#include "platform/exceptions.h"
#include "platform/ini_file.h"
#include "support/files.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

// Found by argument lookup, so that a failing comparison prints the settings.
static std::ostream& operator<<(std::ostream& os, const TSettings& s) {
  // Prints every field so that a failing EXPECT_EQ on two TSettings shows both sides in full.
  return os << "{Open '" << s.OpenDir << "', Add '" << s.AddDir << "', Store '" << s.StoreDir << "', resize "
            << s.ResizeMode << " '" << s.Percent << "' '" << s.MaxWidth << "' '" << s.MaxHeight << "', naming "
            << s.NamingMode << " '" << s.Prefix << "' '" << s.Suffix << "', case " << s.CaseOption << ", spaces "
            << s.SpacesOption << ", quality " << s.Quality << "}";
}

namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  // The file lives in the temporary root rather than the settings folder, so no Init entry is
  // written unless a test writes one.
  fs::path File() const { return home_.Root() / "options.ini"; }
  // Binary mode lets the NUL and carriage-return bytes that tests embed reach the file unchanged.
  void Put(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  // start is taken by value and filled by LoadSettings, so any field the file does not state keeps
  // start's value; the default start is a default-constructed TSettings.
  TSettings Loaded(TSettings start = {}) const {
    // With no file at the path, loading leaves start as it was, as the MissingFile case expects.
    LoadSettings(TIniFile(File().string()), start);
    return start;
  }

  TempHome home_;
};

TEST_F(SettingsFileTest, FirstStartAndASaveOfTheDefaultsGiveTheKnownFile) {
  std::string dir = PrepareSettingsDir();
  WriteInitEntry(dir);
  TIniFile ini(OptionsFilePath(dir));
  TSettings settings;
  LoadSettings(ini, settings);
  // A file holding only the Init entry changes nothing, so the loaded settings equal the defaults.
  EXPECT_EQ(settings, TSettings{});
  SaveSettings(ini, settings);
  // The Init section stays first and the saved sections follow in save order; InitDir keys come as
  // Add, Store, Open, the order of the writes rather than of the fields. The defaults are percent
  // 75, 1024 x 768, prefix Image and quality 90.
  EXPECT_EQ(ReadFile(OptionsFilePath(dir)),
            "[Init]\nVal=TRUE\n"
            "[InitDir]\nAdd=\nStore=\nOpen=\n"
            "[RezOpt]\nPerc=75\nPxwd=1024\nPxht=768\nMode=0\n"
            "[NamingOpt]\nMode=0\nAutpref=Image\nAutsuff=\nCaseOpt=0\nSpaceOpt=0\n"
            "[Savejpg]\nQlt=90\n");
}

// A null file means the case writes no file at all before loading.
struct LoadCase {
  const char* name;
  const char* file;
  TSettings expected;
};

std::ostream& operator<<(std::ostream& os, const LoadCase& c) { return os << c.name; }

// Builds the expected settings as the defaults plus the lambda's changes, so each case lists only
// the fields it changes.
TSettings With(void (*change)(TSettings&)) {
  TSettings s;
  change(s);
  return s;
}

// The cases set the load rules. The percent text is read only in resize mode 1 and the width and
// height texts only in mode 2, all taken unchecked. Prefix and suffix are read only in naming mode
// 1. A list index outside the list becomes -1, the same as no selection. Quality is held within 60
// to 100. Numbers may be written in hex, such as "0x2", "$1" or "0x4B", which is 75.
const LoadCase LoadCases[] = {
    {"OnlyInit", "[Init]\nVal=TRUE\n", TSettings{}},
    {"MissingFile", nullptr, TSettings{}},
    {"Folders", "[InitDir]\nOpen=/in/files\nAdd=/in/folder\nStore=/out\n", With([](TSettings& s) {
       s.OpenDir = "/in/files";
       s.AddDir = "/in/folder";
       s.StoreDir = "/out";
     })},
    {"PercentMode", "[RezOpt]\nPerc=150\nPxwd=10\nMode=1\n", With([](TSettings& s) {
       s.ResizeMode = 1;
       s.Percent = "150";
     })},
    {"PixelModeSkipsPercent", "[RezOpt]\nPerc=40\nPxwd=800\nMode=2\n", With([](TSettings& s) {
       // Perc=40 is not read in pixel mode, and the missing Pxht leaves the default height text.
       s.ResizeMode = 2;
       s.MaxWidth = "800";
     })},
    {"PixelModeTextsUnchecked", "[RezOpt]\nPxwd=12345\nPxht=abc\nMode=0x2\n", With([](TSettings& s) {
       // "0x2" parses as mode 2; the width and height texts are stored as written, even "abc".
       s.ResizeMode = 2;
       s.MaxWidth = "12345";
       s.MaxHeight = "abc";
     })},
    {"ResizeModeNotANumber", "[RezOpt]\nMode=abc\nPerc=5\n", TSettings{}},
    {"GroupMode", "[NamingOpt]\nMode=2\nAutpref=X\nAutsuff=Y\n", With([](TSettings& s) { s.NamingMode = 2; })},
    {"AutonumberMode", "[NamingOpt]\nMode=1\nAutpref=Shot\nAutsuff=web\n", With([](TSettings& s) {
       s.NamingMode = 1;
       s.Prefix = "Shot";
       s.Suffix = "web";
     })},
    {"AutonumberDefaultsAndEmpty", "[NamingOpt]\nMode=1\nAutsuff=\n", With([](TSettings& s) { s.NamingMode = 1; })},
    {"AutonumberEmptyPrefix", "[NamingOpt]\nMode=1\nAutpref=\n", With([](TSettings& s) {
       // An empty Autpref gives an empty prefix, while a missing key keeps "Image", as the case
       // above shows.
       s.NamingMode = 1;
       s.Prefix = "";
     })},
    {"ListIndexOutsideShowsNoSelection", "[NamingOpt]\nCaseOpt=5\nSpaceOpt=-2\n", With([](TSettings& s) {
       // Both 5 and -2 fall outside the list and show no selection.
       s.CaseOption = -1;
       s.SpacesOption = -1;
     })},
    {"ListIndexes", "[NamingOpt]\nCaseOpt=2\nSpaceOpt=$1\n", With([](TSettings& s) {
       // "$1" is read as the number 1.
       s.CaseOption = 2;
       s.SpacesOption = 1;
     })},
    {"ListIndexNotANumber", "[NamingOpt]\nCaseOpt=two\nSpaceOpt=-1\n", With([](TSettings& s) { s.SpacesOption = -1; })},
    {"QualityAboveRange", "[Savejpg]\nQlt=120\n", With([](TSettings& s) { s.Quality = 100; })},
    {"QualityBelowRange", "[Savejpg]\nQlt=10\n", With([](TSettings& s) { s.Quality = 60; })},
    {"QualityHex", "[Savejpg]\nQlt=0x4B\n", With([](TSettings& s) { s.Quality = 75; })},
    {"QualityEmpty", "[Savejpg]\nQlt=\n", TSettings{}},
};

// Combines the file helpers with one LoadCase per test.
class LoadSettingsTest : public SettingsFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, GivesWhatTheControlsWouldShow) {
  // Only the MissingFile case skips writing, so LoadSettings runs against an absent file.
  if (GetParam().file) Put(GetParam().file);
  EXPECT_EQ(Loaded(), GetParam().expected);
}

// Each test is named after its case's name field, so every name must be a distinct identifier.
INSTANTIATE_TEST_SUITE_P(Files, LoadSettingsTest, ::testing::ValuesIn(LoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// A mode the file leaves open keeps the mode the form had.
TEST_F(SettingsFileTest, AnEmptyOrUnknownModeChangesNothingButAnEmptyNamingModeResets) {
  // These start values differ from the defaults, so the file's effect on each of them can be seen.
  TSettings start;
  start.ResizeMode = 2;
  start.NamingMode = 1;
  start.StoreDir = "/kept";
  // An empty Store keeps "/kept" and an empty resize mode keeps 2, but an empty naming mode resets
  // the naming mode to 0.
  Put("[InitDir]\nStore=\n[RezOpt]\nMode=\n[NamingOpt]\nMode=\n");
  TSettings s = Loaded(start);
  EXPECT_EQ(s.ResizeMode, 2);
  EXPECT_EQ(s.NamingMode, 0);
  EXPECT_EQ(s.StoreDir, "/kept");
  // Out-of-range modes, 7 and -1, keep both of start's modes.
  Put("[RezOpt]\nMode=7\n[NamingOpt]\nMode=-1\n");
  s = Loaded(start);
  EXPECT_EQ(s.ResizeMode, 2);
  EXPECT_EQ(s.NamingMode, 1);
  // Text that is not a number resets both modes to 0, unlike an empty value.
  Put("[RezOpt]\nMode=abc\n[NamingOpt]\nMode=abc\n");
  s = Loaded(start);
  EXPECT_EQ(s.ResizeMode, 0);
  EXPECT_EQ(s.NamingMode, 0);
}

TEST_F(SettingsFileTest, TheNextSaveWritesWhatTheControlsShow) {
  // The file has mode 2, so Perc=40 is never read; CaseOpt 5 loads as -1 and Qlt 120 is held at
  // 100.
  Put("[RezOpt]\nMode=2\nPerc=40\n[NamingOpt]\nCaseOpt=5\n[Savejpg]\nQlt=120\n");
  TIniFile ini(File().string());
  TSettings s;
  LoadSettings(ini, s);
  SaveSettings(ini, s);
  // The saved Perc is the form's default 75, because pixel mode left the file's 40 unread.
  EXPECT_EQ(ini.ReadString("RezOpt", "Perc", ""), "75");
  EXPECT_EQ(ini.ReadString("NamingOpt", "CaseOpt", ""), "-1");
  EXPECT_EQ(ini.ReadString("Savejpg", "Qlt", ""), "100");
  // Keys already in the file are rewritten where they stand and new keys are appended at the end
  // of their section. InitDir, which the file lacked, is added last.
  EXPECT_EQ(ReadFile(File()),
            "[RezOpt]\nMode=2\nPerc=75\nPxwd=1024\nPxht=768\n"
            "[NamingOpt]\nCaseOpt=-1\nMode=0\nAutpref=Image\nAutsuff=\nSpaceOpt=0\n"
            "[Savejpg]\nQlt=100\n"
            "[InitDir]\nAdd=\nStore=\nOpen=\n");
}

TEST_F(SettingsFileTest, ValuesComeBackAsSaved) {
  TSettings s;
  // A trailing space, quotes, non-ASCII bytes and a leading space in the prefix must all come back
  // exactly as saved.
  s.OpenDir = "/home/u/My Pics ";
  s.AddDir = "\"/quoted\"";
  s.StoreDir = "/out/\xC3\xA9t\xC3\xA9";
  s.ResizeMode = 1;
  s.Percent = "33";
  s.NamingMode = 1;
  s.Prefix = " Shot";
  s.Suffix = "final";
  s.CaseOption = 2;
  s.SpacesOption = -1;
  s.Quality = 61;
  TIniFile ini(File().string());
  SaveSettings(ini, s);
  // Loaded opens a fresh TIniFile, so the values are read back from the file and not from memory.
  EXPECT_EQ(Loaded(), s);
}

TEST_F(SettingsFileTest, ATextALineCannotHoldKeepsItsKeyAndEveryOtherValueIsWritten) {
  Put("[InitDir]\nStore=/kept\n");
  TSettings s;
  // A newline in Store, a carriage return in Add and a NUL in the suffix each keep that key out of
  // the save. The file's Store stays, Add and Autsuff stay absent, and every other key is written.
  s.StoreDir = "/tmp/two\nlines";
  s.AddDir = "/tmp/carriage\rreturn";
  s.OpenDir = "/open";
  s.Suffix = std::string("nul\0held", 8);
  s.Prefix = "Shot";
  s.Quality = 70;
  TIniFile ini(File().string());
  SaveSettings(ini, s);
  EXPECT_EQ(ReadFile(File()),
            "[InitDir]\nStore=/kept\nOpen=/open\n"
            "[RezOpt]\nPerc=75\nPxwd=1024\nPxht=768\nMode=0\n"
            "[NamingOpt]\nMode=0\nAutpref=Shot\nCaseOpt=0\nSpaceOpt=0\n"
            "[Savejpg]\nQlt=70\n");
  TSettings loaded = Loaded();
  EXPECT_EQ(loaded.StoreDir, "/kept");
  // Add is absent from the file, so it loads as the default empty text.
  EXPECT_EQ(loaded.AddDir, "");
  EXPECT_EQ(loaded.OpenDir, "/open");
}

// Every value, of every form, ends at its first NUL: the store folder shown is
// the one the job writes into.
TEST_F(SettingsFileTest, AValueReadEndsAtItsFirstNul) {
  using namespace std::string_literals;
  // Each value holds a NUL: "Mode=2\0x" must read as 2, "Pxwd=800\0" as "800", "CaseOpt=1\0 2" as
  // 1 and "Qlt=7\0 5" as 7.
  Put("[InitDir]\nStore=/x/nulst\0ore\n[RezOpt]\nMode=2\0x\nPxwd=800\0\n"
      "[NamingOpt]\nCaseOpt=1\0 2\n[Savejpg]\nQlt=7\0 5\n"s);
  TSettings s = Loaded();
  EXPECT_EQ(s.StoreDir, "/x/nulst");
  EXPECT_EQ(s.ResizeMode, 2);
  EXPECT_EQ(s.MaxWidth, "800");
  EXPECT_EQ(s.CaseOption, 1);
  EXPECT_EQ(s.Quality, 60);  // 7, held within the range
}

// Records every call in order, answering from a map.
class RecordingIni : public TCustomIniFile {
 public:
  // At noMemoryAt it throws before recording, so the call is missing from calls; an unknown key
  // returns def.
  std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const override {
    if (Key(section, ident) == noMemoryAt) throw std::bad_alloc();
    calls.push_back("read " + Key(section, ident));
    auto it = values.find(Key(section, ident));
    return it == values.end() ? std::string(def) : it->second;
  }
  // Unlike ReadString, this never throws; a missing key or text TryStrToInt rejects gives def.
  int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t def) const override {
    calls.push_back("int " + Key(section, ident));
    auto it = values.find(Key(section, ident));
    int32_t v;
    return it != values.end() && TryStrToInt(it->second, v) ? v : def;
  }
  // Presence checks are not recorded, so the expected orders below show no ValueExists calls.
  bool ValueExists(std::string_view section, std::string_view ident) const override {
    return values.count(Key(section, ident)) != 0;
  }
  void WriteString(std::string_view section, std::string_view ident, std::string_view value) override {
    // Both failures throw before anything is recorded or stored, so the failing write shows in
    // neither calls nor values.
    if (Key(section, ident) == failAt) throw EIniFileException("Unable to write to options.ini");
    if (Key(section, ident) == noMemoryAt) throw std::bad_alloc();
    calls.push_back("write " + Key(section, ident) + "=" + std::string(value));
    values[Key(section, ident)] = value;
  }

  // Keys are "Section.Ident", as in "RezOpt.Mode".
  static std::string Key(std::string_view section, std::string_view ident) {
    return std::string(section) + "." + std::string(ident);
  }

  std::map<std::string, std::string> values;
  std::string failAt;
  std::string noMemoryAt;  // the C++ library's lack of memory, at a string read or write
  // Mutable because the read overrides are const and still record.
  mutable std::vector<std::string> calls;
};

TEST(SettingsOrder, LoadReadsInTheFormsOrder) {
  RecordingIni ini;
  // Resize mode 1 and naming mode 1, so the percent text, the prefix and the suffix are all read.
  ini.values = {{"RezOpt.Mode", "1"}, {"NamingOpt.Mode", "1"}};
  TSettings s;
  LoadSettings(ini, s);
  // The mode is read as text first and then as an integer more than once. Perc is read, but Pxwd
  // and Pxht are not; CaseOpt, SpaceOpt and Qlt are read only as integers.
  EXPECT_EQ(ini.calls,
            (std::vector<std::string>{"read InitDir.Open", "read InitDir.Add", "read InitDir.Store", "read RezOpt.Mode",
                                      "int RezOpt.Mode", "int RezOpt.Mode", "read RezOpt.Perc", "int RezOpt.Mode",
                                      "read NamingOpt.Mode", "int NamingOpt.Mode", "int NamingOpt.Mode",
                                      "read NamingOpt.Autpref", "read NamingOpt.Autsuff", "int NamingOpt.Mode",
                                      "int NamingOpt.CaseOpt", "int NamingOpt.SpaceOpt", "int Savejpg.Qlt"}));
  ini.calls.clear();
  // Mode 2 reads Pxwd and Pxht instead of Perc. The empty naming mode ends naming after its text
  // read, with no integer reads of the mode and no prefix or suffix read.
  ini.values = {{"RezOpt.Mode", "2"}, {"NamingOpt.Mode", ""}};
  LoadSettings(ini, s);
  EXPECT_EQ(ini.calls,
            (std::vector<std::string>{"read InitDir.Open", "read InitDir.Add", "read InitDir.Store", "read RezOpt.Mode",
                                      "int RezOpt.Mode", "int RezOpt.Mode", "int RezOpt.Mode", "read RezOpt.Pxwd",
                                      "read RezOpt.Pxht", "read NamingOpt.Mode", "int NamingOpt.CaseOpt",
                                      "int NamingOpt.SpaceOpt", "int Savejpg.Qlt"}));
}

TEST(SettingsOrder, SaveWritesInTheFormsOrderAndStopsAtAFailure) {
  RecordingIni ini;
  TSettings s;
  s.StoreDir = "/out";
  SaveSettings(ini, s);
  // Thirteen writes, in the order Add, Store, Open, then resize, naming and quality, with each
  // value written even when it is the default.
  EXPECT_EQ(ini.calls,
            (std::vector<std::string>{"write InitDir.Add=", "write InitDir.Store=/out", "write InitDir.Open=",
                                      "write RezOpt.Perc=75", "write RezOpt.Pxwd=1024", "write RezOpt.Pxht=768",
                                      "write RezOpt.Mode=0", "write NamingOpt.Mode=0", "write NamingOpt.Autpref=Image",
                                      "write NamingOpt.Autsuff=", "write NamingOpt.CaseOpt=0",
                                      "write NamingOpt.SpaceOpt=0", "write Savejpg.Qlt=90"}));
  RecordingIni failing;
  failing.failAt = "RezOpt.Mode";
  // The seventh write, RezOpt.Mode, throws. The exception leaves SaveSettings, the six earlier
  // writes are recorded and nothing after them is tried.
  EXPECT_THROW(SaveSettings(failing, s), EIniFileException);
  EXPECT_EQ(failing.calls.size(), 6u);
  EXPECT_EQ(failing.calls.back(), "write RezOpt.Pxht=768");
}

// The platform's error, not the C++ library's, reaches the error box.
TEST(SettingsMemory, ALackOfMemoryIsTheOutOfMemoryError) {
  RecordingIni ini;
  ini.values = {{"InitDir.Open", "/in"}, {"RezOpt.Mode", "1"}};
  // In mode 1, Perc is read after Open, so Open is already stored when this read throws.
  ini.noMemoryAt = "RezOpt.Perc";
  TSettings s;
  try {
    LoadSettings(ini, s);
    ADD_FAILURE() << "loaded without memory";
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.Message(), "Out of memory");
  }
  EXPECT_EQ(s.OpenDir, "/in");  // read before
  // The file's mode 1 is not yet stored when the Perc read throws.
  EXPECT_EQ(s.ResizeMode, 0);
  // The same translation must happen on a save, at the Autpref write.
  ini.noMemoryAt = "NamingOpt.Autpref";
  try {
    SaveSettings(ini, TSettings{});
    ADD_FAILURE() << "saved without memory";
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.Message(), "Out of memory");
  }
}

}  // namespace
