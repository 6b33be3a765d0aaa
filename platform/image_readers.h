#pragma once
// The platform's reader classes for formats other than Photoshop documents: each is a
// bitmap that reads one format through the platform image decoder (24-bit pixels, or
// 32-bit with the alpha of formats that carry one).

#include "platform/bitmap.h"
#include "platform/jpeg_image.h"  // TJPEGImage, the JPEG reader and writer

// Declares a bitmap class that reads its format on ReadFromStream.
#define VANTRELL_PLATFORM_READER(Cls)              \
  class Cls : public TBitmap {                     \
   public:                                         \
    VANTRELL_DECLARE_GRAPHIC_CLASS()               \
    void ReadFromStream(TStream& stream) override; \
  }

VANTRELL_PLATFORM_READER(TIcon);          // Windows icons, the first picture of the file
VANTRELL_PLATFORM_READER(TJQPNGObj);      // PNG, as the class library registers it
VANTRELL_PLATFORM_READER(TPNGGraphic);    // PNG, as the image-format pack registers it
VANTRELL_PLATFORM_READER(TGIFImage);      // GIF, the first frame
VANTRELL_PLATFORM_READER(TTargaGraphic);  // Truevision (TGA) pictures
VANTRELL_PLATFORM_READER(TTIFFGraphic);   // TIFF, the first page
VANTRELL_PLATFORM_READER(TPPMGraphic);    // portable pixel, grey and bit maps

#undef VANTRELL_PLATFORM_READER

// The platform's own registrations with the picture loader, made once at start-up
// before the program registers its formats: "ico", "bmp", "PNG", "jpeg", "jpg" and "GIF".
void RegisterPlatformPictureFormats();
