/*
 * Tests SpecialFolderPath and ShellFolderPath, which map folder kinds and shell folder ids to
 * paths built from XDG variables, the user-dirs.dirs file and the home folder. The fixture uses a
 * temporary home and clears XDG_DATA_HOME and TMPDIR, so the defaults apply unless a test sets
 * them. Paths are only looked up, never created. Trailing separators are dropped, except for the
 * temporary folder, which always ends in one. Kinds and ids without a counterpart give an empty
 * string.
 */
#include "platform/special_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scoped_env.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

class SpecialFoldersTest : public ::testing::Test {
 protected:
  std::string HomeDir() const { return home_.Root().string(); }

  TempHome home_;
  ScopedEnv data_{"XDG_DATA_HOME", std::nullopt};
  ScopedEnv temp_{"TMPDIR", std::nullopt};
};

TEST_F(SpecialFoldersTest, BaseFoldersFollowTheXdgVariables) {
  EXPECT_EQ(SpecialFolderPath(sfAppData), home_.ConfigDir().string());
  EXPECT_EQ(ShellFolderPath(CSIDL_APPDATA), home_.ConfigDir().string());
  // With XDG_DATA_HOME unset, local app data falls back to ".local/share" in the home folder.
  EXPECT_EQ(SpecialFolderPath(sfLocalAppData), HomeDir() + "/.local/share");
  EXPECT_EQ(SpecialFolderPath(sfProfile), HomeDir());
  {
    // The trailing "//" is expected to be trimmed from the result.
    ScopedEnv config("XDG_CONFIG_HOME", "/elsewhere/cfg//");
    ScopedEnv data("XDG_DATA_HOME", "/elsewhere/data");
    EXPECT_EQ(SpecialFolderPath(sfAppData), "/elsewhere/cfg");
    EXPECT_EQ(SpecialFolderPath(sfLocalAppData), "/elsewhere/data");
    EXPECT_FALSE(fs::exists("/elsewhere"));  // looked up, never created
  }
  // An empty or relative XDG_CONFIG_HOME is ignored and gives the same ".config" fallback as an
  // unset one.
  for (const char* unusable : {"", "relative/cfg"}) {
    ScopedEnv config("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(SpecialFolderPath(sfAppData), HomeDir() + "/.config") << "XDG_CONFIG_HOME='" << unusable << "'";
  }
  ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(SpecialFolderPath(sfAppData), HomeDir() + "/.config");
}

TEST_F(SpecialFoldersTest, OnlyTheTemporaryFolderEndsInTheSeparator) {
  // With TMPDIR unset the result is "/tmp/". A TMPDIR without a trailing separator gains one, and
  // one that already has it is not doubled.
  EXPECT_EQ(SpecialFolderPath(sfTemp), "/tmp/");
  {
    ScopedEnv temp("TMPDIR", HomeDir() + "/t");
    EXPECT_EQ(SpecialFolderPath(sfTemp), HomeDir() + "/t/");
  }
  ScopedEnv temp("TMPDIR", HomeDir() + "/t/");
  EXPECT_EQ(SpecialFolderPath(sfTemp), HomeDir() + "/t/");
  // Every other kind checked here never ends in '/'.
  for (auto kind : {sfAppData, sfLocalAppData, sfProfile, sfPersonal, sfPictures})
    EXPECT_NE(SpecialFolderPath(kind).back(), '/') << "kind " << kind;
}

TEST_F(SpecialFoldersTest, UserFoldersComeFromUserDirs) {
  // Without a user-dirs.dirs file, documents and pictures default to folders in the home folder.
  EXPECT_EQ(SpecialFolderPath(sfPersonal), HomeDir() + "/Documents");
  EXPECT_EQ(SpecialFolderPath(sfPictures), HomeDir() + "/Pictures");
  // "$HOME" in an entry is expanded to the home folder, and the trailing slash of an absolute
  // entry is dropped.
  std::ofstream(home_.ConfigDir() / "user-dirs.dirs") << "# written by the desktop\n"
                                                         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                         "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n"
                                                         "XDG_PICTURES_DIR=\"/srv/photos/\"\n";
  EXPECT_EQ(SpecialFolderPath(sfPersonal), HomeDir() + "/Papiere");
  EXPECT_EQ(ShellFolderPath(CSIDL_MYPICTURES), "/srv/photos");
}

TEST_F(SpecialFoldersTest, FoldersWithoutCounterpartAreNone) {
  EXPECT_EQ(SpecialFolderPath(sfSystem), "");
  EXPECT_EQ(SpecialFolderPath(sfWindows), "");
  // Raw values cast to the kind type also give an empty string, as does shell folder id 0.
  EXPECT_EQ(SpecialFolderPath(static_cast<SpecialFolderKind>(8)), "");
  EXPECT_EQ(SpecialFolderPath(static_cast<SpecialFolderKind>(-1)), "");
  EXPECT_EQ(ShellFolderPath(0), "");
  EXPECT_EQ(ShellFolderPath(CSIDL_SYSTEM), "");
}

}  // namespace
