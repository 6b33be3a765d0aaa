/*
 * Exercises TIniFile against real files in a temporary home folder. It covers reading with
 * case-insensitive names and the trimming and quoting rules, integer parsing, writing lines in
 * place, and writes that are refused or fail without harming the file. Each test writes the file
 * with Put, opens a TIniFile on Path(), and checks either the values read back or the raw
 * Content(). StrayFiles lets every write test confirm that nothing is left beside options.ini
 * after a success or a failure. ScopedFaultyFile, a file-size limit and a folder or link in the
 * file's place drive the error paths.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/exceptions.h"
#include "support/faulty_file.h"
#include "support/files.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return (home_.Root() / "options.ini").string(); }

  // Binary mode makes "\r\n" and embedded NUL bytes reach the file unchanged.
  void Put(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }
  std::string Content() const { return ReadFile(Path()); }
  // Files in the folder other than options.ini: leftovers of a write.
  int StrayFiles() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(home_.Root()))
      if (e.path().filename() != "options.ini" && e.path().filename() != ".config") ++n;
    return n;
  }

  TempHome home_;
};

// Sections and keys match whatever their case, and spaces around the key and the value are
// trimmed. A key without '=' reads as empty, one pair of matching quotes is removed while an
// unmatched quote is kept, and only the first section with a given name is searched.
TEST_F(IniFileTest, ReadsWithTheProfileRules) {
  Put("; comment=x\n"
      "[InitDir]\n"
      "Store=/tmp/out\n"
      "  Add  =  /a b  \n"
      "Open=\n"
      "Bare\n"
      "Quoted=\"  padded \"\n"
      "Single='x'\n"
      "Half=\"x\n"
      "[initdir]\n"
      "Later=1\n");
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("initdir", "STORE", "d"), "/tmp/out");
  EXPECT_EQ(ini.ReadString("InitDir", "add", "d"), "/a b");
  EXPECT_EQ(ini.ReadString("InitDir", "Open", "d"), "");
  EXPECT_EQ(ini.ReadString("InitDir", "Bare", "d"), "");
  EXPECT_EQ(ini.ReadString("InitDir", "Quoted", "d"), "  padded ");
  EXPECT_EQ(ini.ReadString("InitDir", "Single", "d"), "x");
  EXPECT_EQ(ini.ReadString("InitDir", "Half", "d"), "\"x");
  EXPECT_EQ(ini.ReadString("InitDir", "Missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("Other", "Store", "d"), "d");
  // A line that starts with ';' is a comment, so its text is not a key, not even for the empty
  // section name.
  EXPECT_EQ(ini.ReadString("", "; comment", "d"), "d");
  EXPECT_EQ(ini.ReadString("InitDir", "Later", "d"), "d");  // a second section of the name is not read
  EXPECT_TRUE(ini.ValueExists("INITDIR", "open"));
  EXPECT_FALSE(ini.ValueExists("InitDir", "Later"));
}

// The TIniFile is made before the file exists, yet the reads after Put see the new file. So reads
// do not keep what an earlier call found.
TEST_F(IniFileTest, ReadsWindowsLineBreaksAndAMissingFile) {
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("A", "k", "none"), "none");
  EXPECT_EQ(ini.ReadInteger("A", "k", 7), 7);
  EXPECT_FALSE(ini.ValueExists("A", "k"));
  Put("[A]\r\nk=v\r\nn=12\r\n");
  EXPECT_EQ(ini.ReadString("A", "k", ""), "v");
  EXPECT_EQ(ini.ReadInteger("A", "n", 0), 12);
}

// The long value is cut to 2047 bytes. The utf8 value has 2046 'c' followed by a two-byte
// character that would straddle the cut, so the whole character is dropped and 2046 bytes remain.
TEST_F(IniFileTest, LongValuesAreCutTo2047Bytes) {
  Put("[A]\nlong=" + std::string(3000, 'a') + "\nexact=" + std::string(2047, 'b') + "\n" +
      "utf8=" + std::string(2046, 'c') + "\xC3\xA9\n");
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("A", "long", ""), std::string(2047, 'a'));
  EXPECT_EQ(ini.ReadString("A", "exact", ""), std::string(2047, 'b'));
  EXPECT_EQ(ini.ReadString("A", "utf8", ""), std::string(2046, 'c'));  // no half character
}

struct IntegerCase {
  const char* text;
  // -99 is returned only when the text is rejected, so every case that expects -99 is a refusal.
  int32_t expected;  // with the default -99
};

std::ostream& operator<<(std::ostream& os, const IntegerCase& c) {
  return os << "'" << c.text << "' -> " << c.expected;
}

class IniIntegerTest : public IniFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IniIntegerTest, ParsesDecimalAndHexadecimal) {
  Put(std::string("[S]\nk=") + GetParam().text + "\n");
  EXPECT_EQ(TIniFile(Path()).ReadInteger("S", "k", -99), GetParam().expected) << "text '" << GetParam().text << "'";
}

// Hexadecimal may start with '$', 0x or 0X, and may follow a sign. "$FFFFFFFF" wraps to -1 as a
// 32-bit value. Decimal above INT32_MAX and hexadecimal beyond 32 bits fall back to the default,
// as do trailing text, a lone prefix, a lone sign and inner spaces.
INSTANTIATE_TEST_SUITE_P(Texts, IniIntegerTest,
                         ::testing::Values(IntegerCase{"42", 42}, IntegerCase{"-7", -7}, IntegerCase{"+3", 3},
                                           IntegerCase{"007", 7}, IntegerCase{" 5 ", 5}, IntegerCase{"$1F", 31},
                                           IntegerCase{"0x1f", 31}, IntegerCase{"0X10", 16},
                                           IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"-$10", -16},
                                           IntegerCase{"2147483647", 2147483647}, IntegerCase{"-2147483648", INT32_MIN},
                                           IntegerCase{"2147483648", -99}, IntegerCase{"$100000000", -99},
                                           IntegerCase{"", -99}, IntegerCase{"abc", -99}, IntegerCase{"12abc", -99},
                                           IntegerCase{"1.5", -99}, IntegerCase{"$", -99}, IntegerCase{"0x", -99},
                                           IntegerCase{"-", -99}, IntegerCase{"1 2", -99}));

// A write replaces only the value of the line it matches, keeps the key's spelling as found
// ("perc", "MODE") and drops the spaces around '='. A new key goes after the section's last key
// line, ahead of the blank line, and a new section is appended at the end. Comments, blank lines
// and the "\r\n" breaks are kept, and new lines use "\r\n" too.
TEST_F(IniFileTest, WritesInPlaceKeepingEveryOtherLine) {
  Put("; my settings\r\n"
      "[RezOpt]\r\n"
      "perc = 40\r\n"
      "\r\n"
      "; resize mode\r\n"
      "MODE=1\r\n"
      "\r\n"
      "[Savejpg]\r\n"
      "Qlt=90\r\n");
  TIniFile ini(Path());
  ini.WriteString("rezopt", "Perc", "75");
  ini.WriteInteger("RezOpt", "Mode", -2);
  ini.WriteString("RezOpt", "Pxwd", "1024");
  ini.WriteInteger("NamingOpt", "Mode", 0);
  EXPECT_EQ(Content(),
            "; my settings\r\n"
            "[RezOpt]\r\n"
            "perc=75\r\n"
            "\r\n"
            "; resize mode\r\n"
            "MODE=-2\r\n"
            "Pxwd=1024\r\n"
            "\r\n"
            "[Savejpg]\r\n"
            "Qlt=90\r\n"
            "[NamingOpt]\r\n"
            "Mode=0\r\n");
  EXPECT_EQ(StrayFiles(), 0);
}

// A missing file is created with "\n" breaks. A last line without a break gets one before a new
// line is added. An empty value is written as "y=".
TEST_F(IniFileTest, CreatesTheFileAndCompletesALastLineWithoutBreak) {
  TIniFile ini(Path());
  ini.WriteString("Init", "Val", "TRUE");
  EXPECT_EQ(Content(), "[Init]\nVal=TRUE\n");

  Put("[A]\nx=1");
  ini.WriteString("A", "y", "2");
  EXPECT_EQ(Content(), "[A]\nx=1\ny=2\n");
  Put("[A]");
  ini.WriteString("A", "y", "2");
  EXPECT_EQ(Content(), "[A]\ny=2\n");
  Put("[A]\nx=1");
  ini.WriteString("B", "y", "");
  EXPECT_EQ(Content(), "[A]\nx=1\n[B]\ny=\n");
}

// Leading or trailing blanks, quotes and a lone tab all survive a write and a read unchanged. The
// last check shows that a value with only an inner space is written without quotes.
TEST_F(IniFileTest, ValuesThatReadersWouldAlterAreQuoted) {
  TIniFile ini(Path());
  for (const char* value : {" lead", "trail ", "\"q\"", "'s'", "\"", "in side", "\t"}) {
    ini.WriteString("S", "k", value);
    EXPECT_EQ(ini.ReadString("S", "k", "d"), value);
  }
  ini.WriteString("S", "k", "plain value");
  EXPECT_EQ(Content(), "[S]\nk=plain value\n");
}

// CR, LF or NUL in a value, '=' in a key, an empty key, a key starting with ';' and a line break
// in a section name all raise EIniFileException, and the file keeps its old text.
TEST_F(IniFileTest, RefusesWhatALineCannotHoldAndLeavesTheFile) {
  Put("[InitDir]\nStore=/old\n");
  TIniFile ini(Path());
  // The length argument of 4 keeps the NUL inside the value; without it the string would stop at
  // "/a".
  for (const std::string& value : {std::string("/a\nb"), std::string("/a\rb"), std::string("/a\0b", 4)}) {
    try {
      ini.WriteString("InitDir", "Store", value);
      ADD_FAILURE() << "a line break was written";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), "Unable to write to " + Path());
    }
  }
  EXPECT_THROW(ini.WriteString("Init", "a=b", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("Init", "", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("Init", ";k", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("In\nit", "k", "v"), EIniFileException);
  EXPECT_EQ(Content(), "[InitDir]\nStore=/old\n");
}

// A NUL ends its line's text, as for a reader of C strings, wherever it stands.
TEST_F(IniFileTest, ALineEndsAtItsFirstNul) {
  using namespace std::string_literals;
  // The s suffix makes a std::string literal, so the NUL bytes stay in the text that Put writes.
  Put("[InitDir]\nStore=/x/nulst\0ore\nOpen = /in \0 /out\nQuoted=\"/q\0\"\nAd\0d=/a\nTwo=/t\0w\0o\n"
      "[Rez\0Opt]\nMode=2\0\n[RezOpt]\nMode=1\0 2\n"s);
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("InitDir", "Store", "d"), "/x/nulst");
  EXPECT_EQ(ini.ReadString("InitDir", "Open", "d"), "/in");
  EXPECT_EQ(ini.ReadString("InitDir", "Quoted", "d"), "\"/q");
  // "Ad\0d=/a" ends after "Ad", so key Ad exists with an empty value and Add is not found.
  EXPECT_EQ(ini.ReadString("InitDir", "Ad", "d"), "");
  EXPECT_EQ(ini.ReadString("InitDir", "Add", "d"), "d");
  EXPECT_EQ(ini.ReadString("InitDir", "Two", "d"), "/t");
  // The header "[Rez\0Opt]" is cut to "[Rez", which has no ']', yet it still opens a section named
  // Rez.
  EXPECT_EQ(ini.ReadInteger("Rez", "Mode", 0), 2);
  EXPECT_EQ(ini.ReadInteger("RezOpt", "Mode", 0), 1);
  // Writing a key replaces its whole line, what followed the NUL too.
  ini.WriteString("InitDir", "Store", "/out");
  EXPECT_EQ(Content(),
            "[InitDir]\nStore=/out\nOpen = /in \0 /out\nQuoted=\"/q\0\"\nAd\0d=/a\nTwo=/t\0w\0o\n"
            "[Rez\0Opt]\nMode=2\0\n[RezOpt]\nMode=1\0 2\n"s);
  // A file name holding a NUL is neither read nor written.
  const std::string nul = Path() + "\0x"s;
  EXPECT_EQ(TIniFile(nul).ReadString("InitDir", "Store", "d"), "d");
  EXPECT_THROW(TIniFile(nul).WriteString("InitDir", "Store", "/out"), EIniFileException);
  EXPECT_EQ(StrayFiles(), 0);
}

TEST_F(IniFileTest, AFailedWriteNamesTheFullPath) {
  fs::path cwd = fs::current_path();
  // The relative name is resolved against the working directory at the time of the write, and the
  // message names the full path.
  fs::current_path(home_.Root());
  TIniFile missingFolder("no such folder/options.ini");
  try {
    missingFolder.WriteString("Init", "Val", "TRUE");
    FAIL() << "wrote into a missing folder";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + (home_.Root() / "no such folder/options.ini").string());
  }
  fs::current_path(cwd);
  // A folder in the file's place makes the write fail, and nothing is left beside it.
  fs::create_directory(Path());  // a folder in the file's place
  EXPECT_THROW(TIniFile(Path()).WriteString("Init", "Val", "TRUE"), EIniFileException);
  EXPECT_EQ(StrayFiles(), 0);
}

// A full disk stands in for a file-size limit: the write fails part-way.
TEST_F(IniFileTest, AWriteCutShortLeavesTheOldFileWhole) {
  std::string old = "[InitDir]\nStore=/old\n";
  Put(old);
  TIniFile ini(Path());
  // With SIGXFSZ ignored, going past RLIMIT_FSIZE makes the write return an error instead of
  // ending the process. The 16-byte limit is below the size of the new text.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    ini.WriteString("InitDir", "Store", "/a/much/longer/folder/than/before");
  } catch (const EIniFileException&) {
    threw = true;
  }
  // The old limit and handler are restored before the checks, so a failed check does not leave the
  // process limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(threw);
  EXPECT_EQ(Content(), old);
  EXPECT_EQ(StrayFiles(), 0);
}

// options.ini is a link into .config. After a write it is still a link, the target holds the new
// text, and the target's owner-only permissions are kept.
TEST_F(IniFileTest, AWriteKeepsLinksAndPermissions) {
  fs::path real = home_.Root() / ".config" / "real.ini";
  std::ofstream(real) << "[A]\nx=1\n";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, Path());
  TIniFile(Path()).WriteString("A", "x", "2");
  EXPECT_TRUE(fs::is_symlink(Path()));
  EXPECT_EQ(Content(), "[A]\nx=2\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// ---- files that cannot be read --------------------------------------------------

using TFault = ScopedFaultyFile::TFault;

// One way to make the file unreadable: a maker for what stands at the path, the fault to inject,
// and whether any read at all is allowed.
struct UnreadableCase {
  const char* name;
  void (*make)(const std::string& path);
  TFault fault;
  bool mayRead;  // false: the file is never read from
};

std::ostream& operator<<(std::ostream& os, const UnreadableCase& c) { return os << c.name; }

void PutLines(const std::string& path) { std::ofstream(path, std::ios::binary) << "[A]\nx=1\n[B]\ny=2\n"; }

// What a name stands for, as far as a test can tell a replacement.
std::string WhatIsAt(const std::string& path) {
  // A link, a FIFO or different content each show as a different text, so a replacement makes the
  // before and after values differ.
  if (fs::is_symlink(path)) return "a link to " + fs::read_symlink(path).string();
  if (fs::is_fifo(path)) return "a FIFO";
  return "a file holding '" + ReadFile(path) + "'";
}

class UnreadableIniTest : public IniFileTest, public ::testing::WithParamInterface<UnreadableCase> {};

// A file that cannot be read reads as empty and is never written over: a write
// would keep none of its other lines. A FIFO or a device is not waited for.
TEST_P(UnreadableIniTest, ReadsAsEmptyAndIsNeverWrittenOver) {
  GetParam().make(Path());
  const std::string before = WhatIsAt(Path());
  TIniFile ini(Path());
  // The fault is armed after the TIniFile is made and before every call, so only the reads and the
  // write below meet it.
  ScopedFaultyFile faulty(Path(), GetParam().fault);
  EXPECT_EQ(ini.ReadString("A", "x", "d"), "d");
  EXPECT_FALSE(ini.ValueExists("B", "y"));
  try {
    ini.WriteString("B", "y", "3");
    ADD_FAILURE() << "wrote over a file it could not read";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + Path());
  }
  EXPECT_EQ(WhatIsAt(Path()), before);
  EXPECT_EQ(StrayFiles(), 0);
  // For the FIFO and the link to /dev/zero, no read at all is allowed, so neither is opened for
  // reading and the test cannot block.
  if (!GetParam().mayRead) {
    EXPECT_EQ(ScopedFaultyFile::Reads(), 0) << "read from what is no regular file";
  }
}

// The last argument names each instance after its case, for example "Fifo".
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableIniTest,
    ::testing::Values(UnreadableCase{"OpenRefused", PutLines, TFault::OpenRefused, true},
                      UnreadableCase{"ReadFailsPartWay", PutLines, TFault::FailPartWay, true},
                      UnreadableCase{"Fifo",
                                     [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
                                     TFault::ReadsFail, false},
                      UnreadableCase{"LinkToADevice",
                                     [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
                                     TFault::ReadsFail, false}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// With allocation failing, each of the five calls must raise EOutOfMemory carrying "Out of
// memory", not another exception and not a default value. The file keeps all its lines.
TEST_F(IniFileTest, ALackOfMemoryIsTheOutOfMemoryErrorAndLeavesTheFile) {
  PutLines(Path());
  TIniFile ini(Path());
  ScopedFaultyFile faulty(Path(), TFault::OutOfMemory);
  const auto expectOutOfMemory = [](const char* what, const std::function<void()>& step) {
    try {
      step();
      ADD_FAILURE() << what << ": no error";
    } catch (const EOutOfMemory& e) {
      EXPECT_EQ(e.Message(), "Out of memory") << what;
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ": " << e.what();
    }
  };
  expectOutOfMemory("ReadString", [&] { ini.ReadString("A", "x", "d"); });
  expectOutOfMemory("ReadInteger", [&] { ini.ReadInteger("A", "x", 0); });
  expectOutOfMemory("ValueExists", [&] { ini.ValueExists("A", "x"); });
  expectOutOfMemory("WriteString", [&] { ini.WriteString("B", "y", "3"); });
  expectOutOfMemory("WriteInteger", [&] { ini.WriteInteger("B", "y", 3); });
  EXPECT_EQ(Content(), "[A]\nx=1\n[B]\ny=2\n");
  EXPECT_EQ(StrayFiles(), 0);
}

}  // namespace
