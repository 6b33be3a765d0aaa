/*
 * Checks how the main window's place and state are stored, read back and restored.
 * WriteStoredPlacement writes the values as an ini-style file under the temporary home's config
 * folder, and ReadStoredPlacement reads them back with a field left unset where nothing usable was
 * stored. RestoredPlacement lays the stored fields over a starting placement and gives the normal
 * state in every case here. NormalBounds and PlacementToSave convert between a placement and a
 * left-top-right-bottom rectangle.
 */
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "support/files.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

class WindowPlacementTest : public ::testing::Test {
 protected:
  fs::path KeyFile() const {
    // The file that stands in for the registry key, kept under the temporary home so each test
    // starts with nothing stored.
    return home_.ConfigDir() / "registry/Software/Tessaloom/Freeware/Vantrell 1.5/Main Window.ini";
  }
  void PutKey(const std::string& text) const {
    fs::create_directories(KeyFile().parent_path());
    std::ofstream(KeyFile()) << text;
  }

  // The placement a window has before anything is restored, so each expected value shows which
  // fields replaced it.
  const TWindowPlacement start_{198, 163, 653, 492, WindowStateNormal};
  TempHome home_;
};

TEST_F(WindowPlacementTest, FirstRunKeepsTheStartingPlace) {
  TStoredPlacement stored = ReadStoredPlacement();
  // Each field tests false, so nothing counts as stored.
  EXPECT_FALSE(stored.Left || stored.Top || stored.Width || stored.Height || stored.State);
  EXPECT_FALSE(fs::exists(home_.ConfigDir() / "registry"));
  EXPECT_EQ(RestoredPlacement(start_, stored), start_);
}

TEST_F(WindowPlacementTest, SavedValuesComeBackInTheNormalState) {
  ASSERT_TRUE(WriteStoredPlacement({-1600, 40, 800, 600, WindowStateMaximized}));
  // One section, one key per line; a maximized state is stored as 2.
  EXPECT_EQ(ReadFile(KeyFile()), "[Values]\nLeft=-1600\nTop=40\nWidth=800\nHeight=600\nState=2\n");
  EXPECT_EQ(RestoredPlacement(start_, ReadStoredPlacement()),
            (TWindowPlacement{-1600, 40, 800, 600, WindowStateNormal}));
}

struct RestoreCase {
  const char* stored;
  TWindowPlacement expected;
};

// The stored text on one line.
std::ostream& operator<<(std::ostream& os, const RestoreCase& c) {
  std::string text = c.stored;
  std::replace(text.begin(), text.end(), '\n', ' ');
  return os << "'" << text << "'";
}

class RestoreTest : public WindowPlacementTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, OnlyExistingValuesReplaceTheCurrentOnes) {
  PutKey(GetParam().stored);
  EXPECT_EQ(RestoredPlacement(start_, ReadStoredPlacement()), GetParam().expected) << GetParam().stored;
}

// A non-number such as Top=abc is skipped, a negative height is taken as it stands, a stored state
// never carries over, and keys outside the Values section are ignored.
INSTANTIATE_TEST_SUITE_P(StoredValues, RestoreTest,
                         ::testing::Values(RestoreCase{"", {198, 163, 653, 492, 0}},
                                           RestoreCase{"[Values]\nWidth=900\n", {198, 163, 900, 492, 0}},
                                           RestoreCase{"[Values]\nState=1\nLeft=5\n", {5, 163, 653, 492, 0}},
                                           RestoreCase{"[Values]\nTop=abc\nHeight=-20\n", {198, 163, 653, -20, 0}},
                                           RestoreCase{"[Values]\nLeft=30000\nTop=-30000\n",
                                                       {30000, -30000, 653, 492, 0}},
                                           RestoreCase{"[Other]\nLeft=1\n", {198, 163, 653, 492, 0}}));

TEST(WindowPlacementRules, NormalBoundsAreLeftTopRightBottom) {
  EXPECT_EQ(NormalBounds({10, 20, 300, 200, 0}), Rect(10, 20, 310, 220));
  // The sums are clamped to the 32-bit range: INT32_MAX plus 100 stays INT32_MAX, and INT32_MIN
  // minus 100 stays INT32_MIN.
  EXPECT_EQ(NormalBounds({INT32_MAX, INT32_MIN, 100, -100, 0}), Rect(INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN));
}

TEST(WindowPlacementRules, SaveTakesTheNormalBoundsAndTheState) {
  TRect normal = Rect(100, 50, 740, 530);
  // Width and height come from the rectangle: 740 - 100 = 640 and 530 - 50 = 480.
  EXPECT_EQ(PlacementToSave(normal, WindowStateNormal, false), (TWindowPlacement{100, 50, 640, 480, 0}));
  EXPECT_EQ(PlacementToSave(normal, WindowStateMaximized, false), (TWindowPlacement{100, 50, 640, 480, 2}));
  // With the third argument true, a maximized window is saved with state 1 rather than 2.
  EXPECT_EQ(PlacementToSave(normal, WindowStateMaximized, true), (TWindowPlacement{100, 50, 640, 480, 1}));
  EXPECT_EQ(PlacementToSave(normal, WindowStateMinimized, false), (TWindowPlacement{100, 50, 640, 480, 1}));
}

TEST_F(WindowPlacementTest, AKeyThatCannotBeCreatedWritesNothing) {
  fs::create_directories(home_.ConfigDir() / "registry/Software");
  // A plain file sits where a folder of the key path must go, so the key cannot be created.
  std::ofstream(home_.ConfigDir() / "registry/Software/Tessaloom") << "in the way";
  EXPECT_FALSE(WriteStoredPlacement(start_));
  EXPECT_FALSE(ReadStoredPlacement().Left);
}

}  // namespace
