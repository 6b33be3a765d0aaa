#pragma once
// TJPEGImage: a picture in JPEG form. It takes a copy of a bitmap and writes it
// through libjpeg with fixed settings (RGB input, libjpeg's defaults: YCbCr
// 4:2:0, JFIF 1.01 with density unit 0 at 1:1, standard Huffman tables, no other
// markers; the quality with the baseline limit; the floating-point DCT). It also
// reads JPEG files for the picture loader.

#include <cstdint>
#include <string>

#include "platform/bitmap.h"

class TJPEGImage : public TGraphic {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()

  static constexpr int DefaultQuality = 90;

  // Copies the bitmap; the pixels are shared until one side writes them.
  // Depths other than 24-bit are converted when the picture is encoded.
  void Assign(const TBitmap& bitmap);

  // 1 to 100; values outside are held at the nearer end.
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);

  int32_t Width() const override { return bitmap_.Width(); }
  int32_t Height() const override { return bitmap_.Height(); }

  // Creates the file (or empties it) and holds it exclusively, encodes the whole
  // picture in memory and writes it in one piece. A picture without pixels
  // leaves the file empty. Raises EFCreateError "Cannot create file "%s". %s"
  // with the full path and the system's reason (a file locked by another holder
  // is left untouched); an encoder error, EJPEG "JPEG error #%d" with libjpeg's
  // message number, leaves the file empty, and so does a failed write
  // (EWriteError) or a lack of memory (EOutOfMemory).
  void SaveToFile(const std::string& fileName) const;

  // Decodes a JPEG file from the stream; raises EInvalidGraphic when it cannot.
  void ReadFromStream(TStream& stream) override;
  void DrawOnto(TBitmap& canvas, int32_t x, int32_t y) const override { bitmap_.DrawOnto(canvas, x, y); }

 private:
  TBitmap bitmap_;
  int quality_ = DefaultQuality;
};
