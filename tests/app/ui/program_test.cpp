// The units that program start sets up around everything else.

#include "app/ui/program.h"

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/image_readers.h"
#include "platform/jpeg_image.h"
#include "platform/picture.h"
#include "psd/file_formats.h"
#include "psd/psd_graphic.h"

namespace {

// PNG is offered twice, by the platform and by the program's registry: the reader
// registered last serves the extension, and that must be the program's. Photoshop
// documents are the program's alone; the rest stays the platform's.
TEST(ProgramUnits, TheProgramsReadersServeWhatBothOffer) {
  {
    TProgramUnits units;
    ASSERT_NE(FormatRegistry, nullptr);
    EXPECT_EQ(FindPictureClass("png"), TPNGGraphic::ClassInfo());
    EXPECT_EQ(FindPictureClass("PNG"), TPNGGraphic::ClassInfo());
    EXPECT_EQ(FindPictureClass("psd"), TPSDGraphic::ClassInfo());
    EXPECT_EQ(FindPictureClass("pdd"), TPSDGraphic::ClassInfo());
    EXPECT_EQ(FindPictureClass("jpg"), TJPEGImage::ClassInfo());
    EXPECT_EQ(FindPictureClass("bmp"), TBitmap::ClassInfo());
    EXPECT_EQ(FindPictureClass("gif"), TGIFImage::ClassInfo());
  }
  // The end removes the program's registry again.
  EXPECT_EQ(FormatRegistry, nullptr);
  EXPECT_EQ(FindPictureClass("psd"), nullptr);
}

}  // namespace
