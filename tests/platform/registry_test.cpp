/*
 * Tests TRegistry, which keeps each key as an .ini file in a "registry" tree under the config
 * folder, with one folder per backslash-separated part of the key. OpenKey selects the current key
 * and creates its file only when asked to, and WriteInteger and ReadInteger then act on that key.
 * Missing or non-integer values read as nullopt. Failed writes raise ERegistryException, or
 * EOutOfMemory when memory runs out, and leave the stored file unchanged. Support helpers provide
 * a temporary home, a file size limit and a file that fails on purpose.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "support/faulty_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/folder_entries.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // The key below maps here part by part, its last part gaining ".ini", and spaces in names are
  // kept.
  fs::path KeyFile() const { return home_.ConfigDir() / "registry/Software/Maker/App 1/Main Window.ini"; }
  static constexpr const char* Key = "Software\\Maker\\App 1\\Main Window";

  TempHome home_;
};

TEST_F(RegistryTest, AKeyIsAFileMirroringItsPath) {
  EXPECT_EQ(TRegistry::KeyFileName(Key), KeyFile().string());
  TRegistry reg;
  // Opening for reading fails while the key's file does not exist yet.
  EXPECT_FALSE(reg.OpenKey(Key, false));
  EXPECT_FALSE(fs::exists(home_.ConfigDir() / "registry"));  // reading never creates
  EXPECT_FALSE(reg.ValueExists("Left"));
  ASSERT_TRUE(reg.OpenKey(Key, true));
  EXPECT_TRUE(fs::is_regular_file(KeyFile()));
  EXPECT_TRUE(reg.OpenKey(Key, false));
}

TEST_F(RegistryTest, IntegersReadBackAsWritten) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Key, true));
  // Zero, positive, negative and both int32 extremes must survive the round trip;
  // ReadInteger("left") also shows that value names match regardless of case.
  const int32_t values[] = {0, 198, -1680, INT32_MAX, INT32_MIN};
  for (int32_t v : values) {
    reg.WriteInteger("Left", v);
    EXPECT_EQ(reg.ReadInteger("left"), v);
  }
  reg.WriteInteger("Top", 7);
  // A second TRegistry reads the same file, showing that the write reached disk and not just this
  // object.
  TRegistry other;
  ASSERT_TRUE(other.OpenKey(Key, false));
  EXPECT_EQ(other.ReadInteger("Top"), 7);
  EXPECT_EQ(other.ReadInteger("Width"), std::nullopt);
}

TEST_F(RegistryTest, AValueHoldingNoIntegerReadsAsMissing) {
  fs::create_directories(KeyFile().parent_path());
  // A hand-written file: "abc" and an empty value exist as values but hold no integer.
  std::ofstream(KeyFile()) << "[Values]\nLeft=abc\nTop=\nWidth=12\n";
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Key, false));
  EXPECT_TRUE(reg.ValueExists("Left"));
  EXPECT_EQ(reg.ReadInteger("Left"), std::nullopt);
  EXPECT_EQ(reg.ReadInteger("Top"), std::nullopt);
  EXPECT_EQ(reg.ReadInteger("Width"), 12);
}

TEST_F(RegistryTest, UnusableKeyPathsDoNotOpen) {
  TRegistry reg;
  // An empty key, "." or ".." parts, an empty part, a slash inside a part and a leading separator
  // are each rejected: they give no file name and create nothing.
  for (const char* key : {"", "Software\\..\\x", "Software\\.", "Software\\\\x", "Software\\a/b", "\\Software"}) {
    EXPECT_FALSE(reg.OpenKey(key, true)) << key;
    EXPECT_EQ(TRegistry::KeyFileName(key), "") << key;
  }
  EXPECT_FALSE(fs::exists(home_.ConfigDir() / "registry"));
}

TEST_F(RegistryTest, FailedWritesRaise) {
  TRegistry reg;
  try {
    reg.WriteInteger("Left", 1);
    FAIL() << "wrote without a key";
  } catch (const ERegistryException& e) {
    // The message names the value that could not be set.
    EXPECT_EQ(e.Message(), "Failed to set data for 'Left'");
  }
  ASSERT_TRUE(reg.OpenKey(Key, true));
  // Removing the tree after opening leaves the open key without its file, so the next write fails
  // and raises.
  fs::remove_all(home_.ConfigDir() / "registry");
  EXPECT_THROW(reg.WriteInteger("Top", 1), ERegistryException);
}

TEST_F(RegistryTest, AWriteCutShortLeavesTheStoredPlacementByteForByte) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Key, true));
  for (const char* name : {"Left", "Top", "Width", "Height", "State"}) reg.WriteInteger(name, 198);
  std::ifstream in(KeyFile(), std::ios::binary);
  const std::string earlier((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(earlier.size(), 40u);
  {
    // The limit sits below the current file size, and -1680 is longer than 198, so rewriting the
    // key cannot finish.
    ScopedFileSizeLimit limit(earlier.size() - 8);
    ASSERT_TRUE(limit.Active());
    EXPECT_THROW(reg.WriteInteger("Left", -1680), ERegistryException);
  }
  std::ifstream after(KeyFile(), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), earlier);
  // The failed write leaves no stray file beside the key's file.
  EXPECT_EQ(FolderEntries(KeyFile().parent_path()), std::vector<std::string>{"Main Window.ini"});
  // The value stored before the failed write still reads back.
  EXPECT_EQ(reg.ReadInteger("Left"), 198);
}

// A lack of memory is not a refused write: it keeps its own message.
TEST_F(RegistryTest, ALackOfMemoryIsTheOutOfMemoryErrorAndLeavesTheValues) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Key, true));
  reg.WriteInteger("Left", 198);
  const std::string earlier = ReadFile(KeyFile());
  // The file now fails as if memory ran out, on reads as well as writes.
  ScopedFaultyFile faulty(KeyFile().string(), ScopedFaultyFile::TFault::OutOfMemory);
  try {
    reg.ReadInteger("Left");
    ADD_FAILURE() << "read without memory";
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.Message(), "Out of memory");
  }
  try {
    reg.WriteInteger("Left", -1680);
    ADD_FAILURE() << "wrote without memory";
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.Message(), "Out of memory");
  }
  // Neither failure changed the stored bytes.
  EXPECT_EQ(ReadFile(KeyFile()), earlier);
}

TEST_F(RegistryTest, AKeyThatCannotBeCreatedDoesNotOpen) {
  fs::create_directories(home_.ConfigDir() / "registry/Software");
  // A plain file where the "Maker" folder belongs stops the key's folders from being created.
  std::ofstream(home_.ConfigDir() / "registry/Software/Maker") << "a file in the way";
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(Key, true));
  // A failed OpenKey leaves no key selected.
  EXPECT_FALSE(reg.HasCurrentKey());
}

}  // namespace
