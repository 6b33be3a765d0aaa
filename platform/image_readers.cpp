/*
 * A macro defines each reader class. Its ReadFromStream decodes the stream in the class's fixed
 * format into a temporary bitmap and then assigns that bitmap to the object.
 * RegisterPlatformPictureFormats links extensions and descriptions to classes with the picture
 * loader.
 */
#include "platform/image_readers.h"

#include "platform/image_decode.h"
#include "platform/picture.h"

// The object changes only after the decode succeeds, so an EInvalidGraphic leaves it as it was.
#define VANTRELL_PLATFORM_READER_BODY(Cls, format) \
  VANTRELL_GRAPHIC_CLASS(Cls, TBitmap)             \
  void Cls::ReadFromStream(TStream& stream) {      \
    TBitmap decoded;                               \
    DecodePlatformImage(stream, format, decoded);  \
    Assign(decoded);                               \
  }

VANTRELL_PLATFORM_READER_BODY(TIcon, "ico")
VANTRELL_PLATFORM_READER_BODY(TJQPNGObj, "png")
VANTRELL_PLATFORM_READER_BODY(TPNGGraphic, "png")
VANTRELL_PLATFORM_READER_BODY(TGIFImage, "gif")
VANTRELL_PLATFORM_READER_BODY(TTargaGraphic, "tga")
VANTRELL_PLATFORM_READER_BODY(TTIFFGraphic, "tiff")
VANTRELL_PLATFORM_READER_BODY(TPPMGraphic, "ppm")

void RegisterPlatformPictureFormats() {
  // This registers six extensions over five classes; "jpeg" and "jpg" share TJPEGImage.
  RegisterPictureFormat("ico", "Icon", TIcon::ClassInfo());
  RegisterPictureFormat("bmp", "Bitmaps", TBitmap::ClassInfo());
  RegisterPictureFormat("PNG", "Portable Network Graphics", TJQPNGObj::ClassInfo());
  RegisterPictureFormat("jpeg", "JPEG Image File", TJPEGImage::ClassInfo());
  RegisterPictureFormat("jpg", "JPEG Image File", TJPEGImage::ClassInfo());
  RegisterPictureFormat("GIF", "GIF Image", TGIFImage::ClassInfo());
}
