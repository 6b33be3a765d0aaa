/*
 * Tests the settings folder helpers against a temporary home. PrepareSettingsDir returns the
 * three-level settings folder under the configuration folder, with a trailing separator, and
 * creates the levels when it can. WriteInitEntry sets the Init entry in options.ini inside that
 * folder. CreateApplicationDataFolder makes a missing configuration folder that only its owner can
 * use. A level that cannot be made does not make PrepareSettingsDir fail: the failure shows only
 * when WriteInitEntry throws EIniFileException.
 */
#include "app/settings_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/exceptions.h"
#include "support/files.h"
#include "support/scoped_env.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

class SettingsFolderTest : public ::testing::Test {
 protected:
  // The folder each test expects; its string() has no trailing separator, so tests add the "/"
  // that PrepareSettingsDir returns.
  fs::path Expected() const { return home_.ConfigDir() / "Tessaloom" / "Freeware" / "Vantrell 1.51"; }

  // Each test gets its own TempHome, and every path below is built from its ConfigDir or Root.
  TempHome home_;
};

TEST_F(SettingsFolderTest, FirstRunCreatesTheThreeLevelsAndTheInitEntry) {
  std::string dir = PrepareSettingsDir();
  // The returned path ends in a separator, so OptionsFilePath only appends the file name.
  EXPECT_EQ(dir, Expected().string() + "/");
  EXPECT_TRUE(fs::is_directory(Expected()));
  EXPECT_EQ(OptionsFilePath(dir), Expected().string() + "/options.ini");
  WriteInitEntry(dir);
  EXPECT_EQ(ReadFile(Expected() / "options.ini"), "[Init]\nVal=TRUE\n");
}

TEST_F(SettingsFolderTest, ExistingLevelsAndSettingsStay) {
  // A first level that already exists, holding a file that must survive the creation of the lower
  // levels.
  fs::create_directories(home_.ConfigDir() / "Tessaloom");
  std::ofstream(home_.ConfigDir() / "Tessaloom" / "keep.txt") << "x";
  std::string dir = PrepareSettingsDir();
  EXPECT_TRUE(fs::exists(home_.ConfigDir() / "Tessaloom" / "keep.txt"));
  // WriteInitEntry must set Val in the existing Init section in place and keep the other section
  // and the order of both.
  std::ofstream(Expected() / "options.ini") << "[Savejpg]\nQlt=75\n[Init]\nVal=FALSE\n";
  // A second call on levels that already exist returns the same path.
  EXPECT_EQ(PrepareSettingsDir(), dir);
  WriteInitEntry(dir);
  EXPECT_EQ(ReadFile(Expected() / "options.ini"), "[Savejpg]\nQlt=75\n[Init]\nVal=TRUE\n");
}

TEST_F(SettingsFolderTest, ALevelThatCannotBeMadeShowsWhenWriting) {
  fs::create_directories(home_.ConfigDir() / "Tessaloom");
  // A regular file with the second level's name makes that level impossible to create, yet the
  // path is still returned.
  std::ofstream(home_.ConfigDir() / "Tessaloom" / "Freeware") << "a file in the way";
  std::string dir = PrepareSettingsDir();
  EXPECT_EQ(dir, Expected().string() + "/");
  try {
    WriteInitEntry(dir);
    FAIL() << "wrote below a file";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + (Expected() / "options.ini").string());
  }
}

TEST_F(SettingsFolderTest, AMissingApplicationDataFolderIsNotCreated) {
  // Points the configuration folder at a path that does not exist: PrepareSettingsDir builds the
  // path under it but creates nothing.
  ScopedEnv config("XDG_CONFIG_HOME", (home_.Root() / "absent").string());
  std::string dir = PrepareSettingsDir();
  EXPECT_EQ(dir, (home_.Root() / "absent/Tessaloom/Freeware/Vantrell 1.51/").string());
  EXPECT_FALSE(fs::exists(home_.Root() / "absent"));
  EXPECT_THROW(WriteInitEntry(dir), EIniFileException);
}

TEST_F(SettingsFolderTest, AMissingApplicationDataFolderIsCreatedForItsOwnerOnly) {
  const fs::path appData = home_.Root() / "new" / "config";
  ScopedEnv config("XDG_CONFIG_HOME", appData.string());
  CreateApplicationDataFolder();
  ASSERT_TRUE(fs::is_directory(appData));
  // Masking with perms::all drops the set-id and sticky bits, so only the nine rights bits must
  // equal owner_all.
  EXPECT_EQ(fs::status(appData).permissions() & fs::perms::all, fs::perms::owner_all);
  const std::string dir = PrepareSettingsDir();
  WriteInitEntry(dir);
  EXPECT_EQ(ReadFile(appData / "Tessaloom" / "Freeware" / "Vantrell 1.51" / "options.ini"), "[Init]\nVal=TRUE\n");
}

TEST_F(SettingsFolderTest, AnExistingApplicationDataFolderKeepsItsRights) {
  const fs::perms shared = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  // Owner has all rights, and the group can read and enter the folder; an existing folder must
  // keep exactly these rights.
  fs::permissions(home_.ConfigDir(), shared);
  CreateApplicationDataFolder();
  EXPECT_EQ(fs::status(home_.ConfigDir()).permissions() & fs::perms::all, shared);
}

}  // namespace
