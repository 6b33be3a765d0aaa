/*
 * Tests the file-format registry and how it feeds the picture loader's registrations. It covers
 * TFileFormatList lookups by extension and graphic class, and the global FormatRegistry that
 * InstallFileFormats builds. The fixture records the loader's registration count in SetUp.
 * TearDown uninstalls the formats, unregisters the platform classes a test may have added, and
 * checks the count is back where it started, so no test leaks registrations into the next. The
 * tests cover case-insensitive lookup, duplicate and empty extensions, install order and
 * descriptions, precedence over platform loaders, loading by extension, and replacing, removing
 * and uninstalling extensions.
 */
#include "psd/file_formats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/image_readers.h"
#include "platform/picture.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"
#include "support/psd_document.h"

namespace {

std::string DescriptionOf(const std::string& extension) {
  const auto& formats = RegisteredPictureFormats();
  for (auto it = formats.rbegin(); it != formats.rend(); ++it)
    if (it->Extension == extension) return it->Description;
  return "<none>";
}

// Each test starts and ends with the picture loader as it found it.
class FileFormats : public testing::Test {
 protected:
  void SetUp() override { before_ = RegisteredPictureFormats().size(); }
  // Runs the uninstall first, then removes the platform classes that
  // RegisterPlatformPictureFormats may have added. Unregistering a class that was never registered
  // must be harmless, because most tests add none.
  void TearDown() override {
    UninstallFileFormats();
    for (TGraphicClass cls : {TJQPNGObj::ClassInfo(), TGIFImage::ClassInfo(), TIcon::ClassInfo(), TBitmap::ClassInfo(),
                              TJPEGImage::ClassInfo()})
      UnregisterPictureClass(cls);
    // Fails the test if anything it registered was left behind.
    EXPECT_EQ(RegisteredPictureFormats().size(), before_);
  }
  size_t before_ = 0;
};

TEST_F(FileFormats, ExtensionsMatchWithoutRegardToCase) {
  TFileFormatList list;
  list.AddFileFormat("psd", "Photoshop images", "", fkRaster, false, TPSDGraphic::ClassInfo());
  // Any mix of case finds the entry at index 0.
  EXPECT_EQ(list.IndexOfExtension("PSD"), 0);
  EXPECT_EQ(list.IndexOfExtension("Psd"), 0);
  EXPECT_EQ(list.IndexOfExtension("psd"), 0);
  // An empty string matches nothing, not even by accident.
  EXPECT_EQ(list.IndexOfExtension(""), -1);
  EXPECT_EQ(list.IndexOfExtension("pdd"), -1);
  // Counted after the first add, so the check below covers only the rejected add.
  size_t registrations = RegisteredPictureFormats().size();
  try {
    list.AddFileFormat("PSD", "", "", fkRaster, false, TBitmap::ClassInfo());
    FAIL() << "no error";
  } catch (const EInvalidGraphic& e) {
    // The message quotes the extension as it was passed in, even though it clashed with the
    // lower-case entry.
    EXPECT_EQ(e.Message(), "Attempt to register PSD twice.");
  }
  // A rejected duplicate leaves both lists and the loader unchanged.
  EXPECT_EQ(list.ExtensionList().size(), 1u);
  EXPECT_EQ(list.ClassList().size(), 1u);
  EXPECT_EQ(RegisteredPictureFormats().size(), registrations);
}

TEST_F(FileFormats, EmptyExtensionIsIgnored) {
  TFileFormatList list;
  size_t registrations = RegisteredPictureFormats().size();
  // An empty extension is skipped without raising, and nothing is stored or registered.
  list.AddFileFormat("", "Photoshop images", "", fkRaster, false, TPSDGraphic::ClassInfo());
  EXPECT_TRUE(list.ExtensionList().empty());
  EXPECT_TRUE(list.ClassList().empty());
  EXPECT_EQ(RegisteredPictureFormats().size(), registrations);
}

TEST_F(FileFormats, InstallationOrderAndDescriptions) {
  InstallFileFormats();
  ASSERT_NE(FormatRegistry, nullptr);
  std::vector<TGraphicClass> classes;
  for (const auto& e : FormatRegistry->ClassList()) classes.push_back(e->GraphicClass);
  // The class list keeps installation order. TJqGraexGraphic is the common base and is not
  // registered as a format.
  EXPECT_EQ(classes,
            (std::vector<TGraphicClass>{TBitmap::ClassInfo(), TIcon::ClassInfo(), TJPEGImage::ClassInfo(),
                                        TTargaGraphic::ClassInfo(), TTIFFGraphic::ClassInfo(), TPSDGraphic::ClassInfo(),
                                        TPPMGraphic::ClassInfo(), TPNGGraphic::ClassInfo()}));
  EXPECT_EQ(FormatRegistry->IndexOfGraphicClass(TJqGraexGraphic::ClassInfo()), -1);
  EXPECT_EQ(DescriptionOf("psd"), "Photoshop images");
  EXPECT_EQ(DescriptionOf("pdd"), "Photoshop images");
  EXPECT_EQ(DescriptionOf("jpg"), "JPG images");
  EXPECT_EQ(DescriptionOf("vst"), "Truevision images");
  EXPECT_EQ(DescriptionOf("dib"), "Device independant Windows bitmaps");
  // TBitmap is the first class and owns three extensions.
  EXPECT_EQ(FormatRegistry->ClassList()[0]->ExtensionCount, 3);  // bmp, rle, dib
  const auto& pdd = *FormatRegistry->ExtensionList()[static_cast<size_t>(FormatRegistry->IndexOfExtension("pdd"))];
  EXPECT_EQ(pdd.FormatKinds, fkLayered | fkRaster);
  // The pdd entry holds no description of its own, yet the loader reports "Photoshop images" for
  // it.
  EXPECT_EQ(pdd.Description, "");
  // A second install must not add anything. The total stays at 22 extensions.
  InstallFileFormats();  // runs once
  EXPECT_EQ(FormatRegistry->ExtensionList().size(), 22u);
}

TEST_F(FileFormats, LoaderPrecedence) {
  // Platform loaders are registered first. Where both sides offer an extension, the installed
  // class is expected, while gif comes only from the platform side.
  RegisterPlatformPictureFormats();
  InstallFileFormats();
  EXPECT_EQ(FindPictureClass("psd"), TPSDGraphic::ClassInfo());
  EXPECT_EQ(FindPictureClass("pdd"), TPSDGraphic::ClassInfo());
  EXPECT_EQ(FindPictureClass("png"), TPNGGraphic::ClassInfo());
  EXPECT_EQ(FindPictureClass("bmp"), TBitmap::ClassInfo());
  EXPECT_EQ(FindPictureClass("ico"), TIcon::ClassInfo());
  EXPECT_EQ(FindPictureClass("jpg"), TJPEGImage::ClassInfo());
  EXPECT_EQ(FindPictureClass("jpeg"), TJPEGImage::ClassInfo());
  EXPECT_EQ(FindPictureClass("gif"), TGIFImage::ClassInfo());
  EXPECT_EQ(FindPictureClass("tif"), TTIFFGraphic::ClassInfo());
}

TEST_F(FileFormats, LoadingByExtension) {
  InstallFileFormats();
  auto dir = std::filesystem::temp_directory_path();
  // The upper-case extension checks that loading matches extensions without regard to case.
  std::string scan = (dir / "vantrell-scan.PSD").string();
  {
    Bytes doc = MakeDocument(3, 3, 8, 4, 2, 1).Build();
    TFileStream f(scan, fmCreate);
    f.WriteBuffer(doc.data(), doc.size());
  }
  TPicture picture;
  LoadPictureFile(picture, scan);
  ASSERT_NE(dynamic_cast<TPSDGraphic*>(picture.Graphic()), nullptr);
  // The width is the one MakeDocument was given, so the picture was really decoded as a PSD.
  EXPECT_EQ(picture.Width(), 4);
  std::filesystem::remove(scan);
  // Neither file exists, so the format error must come from the extension check before any open.
  // The message shows the extension without its dot, and nothing when there is none.
  for (auto [name, shown] : {std::pair{"photo.xyz", "xyz"}, std::pair{"photo", ""}}) {
    try {
      LoadPictureFile(picture, (dir / name).string());
      FAIL() << name;
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), std::string("Unknown picture file extension (.") + shown + ")");
    }
  }
}

TEST_F(FileFormats, ReplaceMovesTheExtension) {
  InstallFileFormats();
  // Replace is true, so pdd moves to TBitmap's class entry instead of raising as a duplicate.
  FormatRegistry->AddFileFormat("pdd", "Other", "Replaced", fkVector, true, TBitmap::ClassInfo());
  const auto& pdd = *FormatRegistry->ExtensionList()[static_cast<size_t>(FormatRegistry->IndexOfExtension("pdd"))];
  EXPECT_EQ(pdd.ClassEntry->GraphicClass, TBitmap::ClassInfo());
  // The moved entry keeps its own empty description and its kinds, ignoring fkVector, while the
  // loader takes the new description.
  EXPECT_EQ(pdd.Description, "");
  EXPECT_EQ(pdd.FormatKinds, fkLayered | fkRaster);
  EXPECT_EQ(FindPictureClass("pdd"), TBitmap::ClassInfo());
  EXPECT_EQ(DescriptionOf("pdd"), "Replaced");
  const auto& psdClass =
      *FormatRegistry->ClassList()[static_cast<size_t>(FormatRegistry->IndexOfGraphicClass(TPSDGraphic::ClassInfo()))];
  // After losing pdd, the PSD class entry keeps only psd.
  EXPECT_EQ(psdClass.ExtensionCount, 1);
  // Moving the last extension of a class drops its entry, not its loader registration.
  FormatRegistry->AddFileFormat("psd", "", "", fkRaster, true, TBitmap::ClassInfo());
  // Moving psd, the last extension of the PSD class, removes that class entry.
  EXPECT_EQ(FormatRegistry->IndexOfGraphicClass(TPSDGraphic::ClassInfo()), -1);
  EXPECT_EQ(FindPictureClass("psd"), TBitmap::ClassInfo());
  // Replacing with the class that already has it changes nothing in the registry.
  size_t classes = FormatRegistry->ClassList().size();
  FormatRegistry->AddFileFormat("psd", "New common", "", fkRaster, true, TBitmap::ClassInfo());
  // The class count stays the same, and TBitmap's class description keeps "Other" rather than "New
  // common".
  EXPECT_EQ(FormatRegistry->ClassList().size(), classes);
  EXPECT_EQ(FormatRegistry->ClassList()[0]->Description, "Other");
  // The uninstall in TearDown no longer sees the PSD class, so its leftover loader registration is
  // removed here to restore the count.
  UnregisterPictureClass(TPSDGraphic::ClassInfo());
}

TEST_F(FileFormats, RemovingExtensions) {
  InstallFileFormats();
  size_t registrations = RegisteredPictureFormats().size();
  FormatRegistry->RemoveFileFormat("rle", TBitmap::ClassInfo());
  FormatRegistry->RemoveFileFormat("dib", TBitmap::ClassInfo());
  // TBitmap keeps bmp, so its loader registration stays and the count is unchanged.
  EXPECT_EQ(FormatRegistry->ClassList()[0]->ExtensionCount, 1);
  EXPECT_EQ(RegisteredPictureFormats().size(), registrations);
  // Removing an extension that is not registered does nothing.
  FormatRegistry->RemoveFileFormat("xyz", TBitmap::ClassInfo());
  EXPECT_EQ(RegisteredPictureFormats().size(), registrations);
  // An empty extension removes every extension of the class, tga and win alike, along with its
  // loader registration and class entry.
  FormatRegistry->RemoveFileFormat("", TTargaGraphic::ClassInfo());
  EXPECT_EQ(FindPictureClass("tga"), nullptr);
  EXPECT_EQ(FormatRegistry->IndexOfExtension("win"), -1);
  EXPECT_EQ(FormatRegistry->IndexOfGraphicClass(TTargaGraphic::ClassInfo()), -1);
  // The last extension of a class unregisters it.
  FormatRegistry->RemoveFileFormat("psd", TPSDGraphic::ClassInfo());
  // pdd still maps to the PSD class while psd is gone.
  EXPECT_EQ(FindPictureClass("pdd"), TPSDGraphic::ClassInfo());
  // Lookup on removal is case-insensitive. Dropping the class's last extension unregisters it from
  // the loader.
  FormatRegistry->RemoveFileFormat("PDD", TPSDGraphic::ClassInfo());
  EXPECT_EQ(FindPictureClass("pdd"), nullptr);
}

TEST_F(FileFormats, UninstallForgetsPsd) {
  InstallFileFormats();
  UninstallFileFormats();
  // Uninstall frees the registry and unregisters every installed class, platform ones included.
  EXPECT_EQ(FormatRegistry, nullptr);
  EXPECT_EQ(FindPictureClass("psd"), nullptr);
  EXPECT_EQ(FindPictureClass("bmp"), nullptr);
  EXPECT_EQ(FindPictureClass("png"), nullptr);
}

}  // namespace
