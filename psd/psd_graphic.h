#pragma once
// TPSDGraphic: reads the merged picture of a Photoshop document (version 1,
// extensions psd and pdd) into its bitmap. Layers, masks and resources are skipped.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "psd/graex_graphic.h"

// The reader's header error, a format for RaiseFormatError with "PSD or PDD".
inline constexpr const char* InvalidImageFormatMessage = "Cannot load image. Invalid or unexpected %s image format.";

class TPSDGraphic : public TJqGraexGraphic {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()

  // True when at least 27 bytes follow the position and they start with the
  // signature (in any letter case) and version 1; the position is kept.
  bool AcceptsStream(TStream& stream) const override;

  // Reads the header and the sections up to the compression word into Properties;
  // false when the signature is not exactly "8BPS".
  bool ReadHeaderInfo(TStream& stream, uint32_t imageIndex) override;

  // Replaces the bitmap by the document's picture: 1-bit bitmap mode and 8-bit
  // greyscale, duotone and indexed documents give palette bitmaps, RGB and
  // multichannel 24 bits (32 with a fourth channel as alpha), CMYK and Lab 24 bits.
  // On failure it raises and the bitmap is left empty.
  void ReadFromStream(TStream& stream) override;

  // How colour documents are decoded: by default row by row, each plane's data
  // read through a small buffer and converted as it is unpacked; when set, all
  // the data is read and unpacked in one call before the first row is converted.
  // Both give the same picture; the second is the plain form the first is checked
  // against.
  bool DecodeWholeData = false;

 private:
  // The byte counts of packed data (null for raw data) and the sum of those the
  // picture uses.
  struct TByteCounts {
    std::unique_ptr<uint16_t[]> Counts;
    uint64_t PackedTotal = 0;
  };

  void Load(TStream& stream);
  // The manager's source and target for the document's model and depth, and the
  // bitmap's pixel format from them.
  void SetUpColorManager(bool greyPath);
  // Raises for a document with fewer channels than the planes its model reads,
  // and for a depth its rows are not defined for.
  void CheckPlanesAndDepth(uint32_t planes) const;
  // From the colour-mode data to the image data: reads an indexed document's
  // palette (a grey one gets the built grey palette) and skips the rest, the
  // resources, the layer section and the compression word.
  void SkipToImageData(TStream& stream);
  // Reads packed data's byte counts; raises when the stream cannot hold the data
  // the header declares, before anything of that size is allocated.
  TByteCounts CheckDataSize(TStream& stream, uint64_t planeBytes, uint32_t planes, bool greyPath) const;
  void ReadIndexedPalette(TStream& stream, uint32_t length);
  // byteCounts is null for raw data; packedTotal is the sum of the counts used.
  void ReadGreyRows(TStream& stream, const uint16_t* byteCounts, uint64_t packedTotal, size_t rowBytes);
  void ReadColorPlanes(TStream& stream, const uint16_t* byteCounts, uint64_t packedTotal, uint32_t planes,
                       size_t planeBytes);
  void StreamColorPlanes(TStream& stream, const uint16_t* byteCounts, uint64_t packedTotal, uint32_t planes,
                         size_t planeBytes);
  void ReadWholeColorPlanes(TStream& stream, const uint16_t* byteCounts, uint64_t packedTotal, uint32_t planes,
                            size_t planeBytes);
  // The progress notification after row r, which then moves ProgressArea a row down.
  void RowDone(uint32_t row);
};
