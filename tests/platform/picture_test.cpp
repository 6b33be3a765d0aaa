/*
 * Tests the picture-format registry and TPicture loading with two small graphic classes that read
 * a single byte. Each test registers the formats it needs. TearDown unregisters TOneByteGraphic,
 * which also removes its descendant TOtherGraphic, and TBitmap, so no registration carries over
 * into the next test. The tests cover the error for an unknown extension, case-insensitive
 * extensions where the newest registration wins, removal of a class with its descendants, and a
 * failed load that keeps the previous graphic.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "support/temp_home.h"

namespace {

// A graphic that reads one byte: 'A' loads as a 1 x 1 picture, anything else fails.
class TOneByteGraphic : public TBitmap {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()
  void ReadFromStream(TStream& stream) override {
    char c = 0;
    // An empty file makes ReadBuffer raise EReadError, as the short.one case expects.
    stream.ReadBuffer(&c, 1);
    if (c != 'A') throw EInvalidGraphic("not A");
    // Progress is reported once for each successful read, which is what progress == 1 checks after
    // one good load.
    Progress(TProgressStage::psStarting, 0, false, TRect{}, "");
    SetSize(1, 1);
  }
};
VANTRELL_GRAPHIC_CLASS(TOneByteGraphic, TBitmap)

class TOtherGraphic : public TOneByteGraphic {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()
};
VANTRELL_GRAPHIC_CLASS(TOtherGraphic, TOneByteGraphic)

std::string WriteFile(const TempHome& home, const std::string& name, const std::string& bytes) {
  auto path = (home.Root() / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

class PictureLoader : public ::testing::Test {
 protected:
  // Unregistering TOneByteGraphic also removes TOtherGraphic, so two calls clear every
  // registration these tests make.
  void TearDown() override {
    UnregisterPictureClass(TOneByteGraphic::ClassInfo());
    UnregisterPictureClass(TBitmap::ClassInfo());
  }
  TempHome home;
};

}  // namespace

TEST_F(PictureLoader, UnknownExtensionIsNamedInLowerCase) {
  TPicture picture;
  try {
    // The extension is shown in lower case.
    LoadPictureFile(picture, WriteFile(home, "x.TxT", "A"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.txt)");
  }
  try {
    // Neither the folder nor the file exists, yet the error is EInvalidGraphic rather than
    // EFOpenError. The extension is checked before the file is opened, and the dot in the folder's
    // name does not count.
    LoadPictureFile(picture, (home.Root() / "dir.d" / "noext").string());
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.)");
  }
}

TEST_F(PictureLoader, NewestRegistrationWinsAndExtensionsIgnoreCase) {
  RegisterPictureFormat("one", "first", TOneByteGraphic::ClassInfo());
  // "ONE" is the same extension as "one" whatever the case, and the later registration replaces
  // the earlier one for lookups and loading.
  RegisterPictureFormat("ONE", "second", TOtherGraphic::ClassInfo());
  EXPECT_EQ(FindPictureClass("one"), TOtherGraphic::ClassInfo());
  TPicture picture;
  picture.LoadFromFile(WriteFile(home, "a.One", "A"));
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Graphic()->ClassType(), TOtherGraphic::ClassInfo());
  EXPECT_EQ(picture.Width(), 1);
}

TEST_F(PictureLoader, UnregisterRemovesTheClassAndItsDescendants) {
  RegisterPictureFormat("bmp", "bitmaps", TBitmap::ClassInfo());
  RegisterPictureFormat("one", "first", TOneByteGraphic::ClassInfo());
  RegisterPictureFormat("two", "second", TOtherGraphic::ClassInfo());
  // Removing TOneByteGraphic removes TOtherGraphic's "two" entry as well, while an unrelated
  // TBitmap entry stays.
  UnregisterPictureClass(TOneByteGraphic::ClassInfo());
  EXPECT_EQ(FindPictureClass("one"), nullptr);
  EXPECT_EQ(FindPictureClass("two"), nullptr);
  EXPECT_EQ(FindPictureClass("bmp"), TBitmap::ClassInfo());
}

TEST_F(PictureLoader, FailedLoadKeepsThePreviousGraphic) {
  RegisterPictureFormat("one", "first", TOneByteGraphic::ClassInfo());
  TPicture picture;
  int progress = 0;
  picture.OnProgress = [&](TGraphic*, TProgressStage, uint8_t, bool, const TRect&, const std::string&) { ++progress; };
  picture.LoadFromFile(WriteFile(home, "good.one", "A"));
  TGraphic* before = picture.Graphic();
  EXPECT_EQ(progress, 1);
  // A wrong byte, an empty file and a missing file raise three different exceptions, and after
  // each of them Graphic() is the same pointer as before.
  EXPECT_THROW(picture.LoadFromFile(WriteFile(home, "bad.one", "B")), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile(WriteFile(home, "short.one", "")), EReadError);
  EXPECT_THROW(picture.LoadFromFile((home.Root() / "missing.one").string()), EFOpenError);
  EXPECT_EQ(picture.Graphic(), before);
}
