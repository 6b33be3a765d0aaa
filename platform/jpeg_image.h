#pragma once
// TJPEGImage: a bitmap that is read and written as JPEG. It takes a copy of a
// bitmap (Assign, sharing the pixels until one side writes them) and writes it
// through libjpeg with fixed settings (RGB input, libjpeg's defaults: YCbCr
// 4:2:0, JFIF 1.01 with density unit 0 at 1:1, standard Huffman tables, no other
// markers; the quality with the baseline limit; the floating-point DCT). It also
// reads JPEG files for the picture loader. Depths other than 24-bit are
// converted when the picture is encoded.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"

// The rows of a picture that is still being made, for an encoding that runs
// alongside the making.
class TJPEGRowSource {
 public:
  virtual ~TJPEGRowSource() = default;
  // The address of BGR row y, asked for top row first, once the row is complete;
  // null when it never will be, which abandons the encoding. A row stays readable
  // until the next one is asked for.
  virtual const uint8_t* Row(uint32_t y) = 0;
};

class TJPEGImage : public TBitmap {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()

  static constexpr int DefaultQuality = 90;

  // 1 to 100; values outside are held at the nearer end.
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);

  // Tries the name and holds it exclusively before encoding, encodes the whole
  // picture in memory and writes it to a temporary file beside the final one,
  // which replaces an earlier file of that name only when complete
  // (TFileReplacement). A picture without pixels gives an empty file. A name
  // that cannot be created (missing folder, a folder of that name, a file locked
  // by another holder, a path holding a NUL) raises EFCreateError "Cannot create
  // file "%s". %s" with the full path and the system's reason before anything is
  // encoded. An encoder error (EJPEG "JPEG error #%d" with libjpeg's message
  // number), a lack of memory (EOutOfMemory) or a failed write (EWriteError)
  // leaves the earlier file as it was, and no temporary. Where a folder takes no
  // new file and the earlier file is written in place, it is emptied only once
  // the picture is encoded: a failed encoding leaves it as it was, a failed
  // write empty or partly written.
  void SaveToFile(const std::string& fileName) const;

  // Encodes a width x height picture at the current quality while its rows are
  // still being made, and keeps the encoding: SaveToFile then writes it, or raises
  // its error, in place of encoding the picture the caller assigns meanwhile,
  // which must be made of the same rows. False, and nothing kept, when the
  // source gave up or the picture has no pixels.
  bool EncodeAhead(TJPEGRowSource& rows, uint32_t width, uint32_t height);

  // Decodes a JPEG file from the stream; raises EInvalidGraphic when it cannot.
  void ReadFromStream(TStream& stream) override;

 private:
  struct Ahead;
  int quality_ = DefaultQuality;
  std::shared_ptr<const Ahead> ahead_;
};
