#pragma once
// TJPEGImage: a bitmap that is read and written as JPEG. It takes a copy of a
// bitmap (Assign, sharing the pixels until one side writes them) and writes it
// through libjpeg with fixed settings (RGB input, libjpeg's defaults: YCbCr
// 4:2:0, JFIF 1.01 with density unit 0 at 1:1, standard Huffman tables, no other
// markers; the quality with the baseline limit; the floating-point DCT). It also
// reads JPEG files for the picture loader. Depths other than 24-bit are
// converted when the picture is encoded.

#include <cstdint>
#include <string>

#include "platform/bitmap.h"

class TJPEGImage : public TBitmap {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()

  static constexpr int DefaultQuality = 90;

  // 1 to 100; values outside are held at the nearer end.
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);

  // Tries the name and holds it exclusively before encoding, encodes the whole
  // picture in memory and writes it to a temporary file beside the final one,
  // which replaces an earlier file of that name only when complete and synced
  // (TFileReplacement). A picture without pixels gives an empty file. A name
  // that cannot be created (missing folder, a folder of that name, a file locked
  // by another holder) raises EFCreateError "Cannot create file "%s". %s" with
  // the full path and the system's reason before anything is encoded. An
  // encoder error (EJPEG "JPEG error #%d" with libjpeg's message number), a lack
  // of memory (EOutOfMemory) or a failed write (EWriteError) leaves the earlier
  // file as it was, and no temporary.
  void SaveToFile(const std::string& fileName) const;

  // Decodes a JPEG file from the stream; raises EInvalidGraphic when it cannot.
  void ReadFromStream(TStream& stream) override;

 private:
  int quality_ = DefaultQuality;
};
