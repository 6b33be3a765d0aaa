#pragma once
// TBitmap: a device-independent bitmap with a fixed row distance, rows padded to
// 4 bytes, stored top-down. Copies share their pixels until one is written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphic.h"

enum TPixelDepth : uint8_t { pd1Bit, pd4Bit, pd8Bit, pd15Bit, pd24Bit, pd32Bit, pdCustom };

struct TPaletteEntry {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flags = 0;
  friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

// A logical palette of at most 256 entries; empty means "no palette".
using TPalette = std::vector<TPaletteEntry>;
inline constexpr size_t MaxPaletteEntries = 256;

// Bits per pixel of a depth (0 for pdCustom).
int BitsPerPixel(TPixelDepth depth);
// Bytes of one row of width pixels at depth, padded to a multiple of 4.
size_t BytesPerScanLine(int32_t width, TPixelDepth depth);

class TBitmap : public TGraphic {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()

  TBitmap();
  TBitmap(const TBitmap& other);             // shares the pixels
  TBitmap& operator=(const TBitmap& other);  // shares the pixels
  ~TBitmap() override;

  // Copies the picture of another bitmap, sharing its pixels.
  void Assign(const TBitmap& other);

  int32_t Width() const override;
  int32_t Height() const override;
  // Resizing keeps the depth and the pixels of the overlapping area; new pixels are 0.
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);
  void SetSize(int32_t width, int32_t height);

  TPixelDepth PixelFormat() const;
  // Converts the pixels to the new depth; pdCustom raises EInvalidGraphic "Invalid pixel format".
  void SetPixelFormat(TPixelDepth depth);

  // The palette of a 1-, 4- or 8-bit bitmap; the bitmap takes the palette over,
  // cut to 256 entries.
  const TPalette& Palette() const;
  void SetPalette(TPalette palette);

  // Address of row r; raises EInvalidGraphicOperation "Scan line index out of range"
  // unless 0 <= r < Height(). The writable form unshares the pixels first.
  uint8_t* ScanLine(int32_t row);
  const uint8_t* ScanLine(int32_t row) const;
  // Signed distance in bytes from one row to the next.
  ptrdiff_t RowDistance() const;

  // Draws the graphic at (0, 0) at its own size, clipped to this bitmap.
  void Draw(const TGraphic& graphic) { graphic.DrawOnto(*this, 0, 0); }
  void DrawOnto(TBitmap& canvas, int32_t x, int32_t y) const override;

  // Releases the pixels; the bitmap becomes empty (0 x 0, depth kept).
  void Clear();

  void ReadFromStream(TStream& stream) override;

  // True when this bitmap and the other use the same pixel memory (for tests).
  bool SharesPixelsWith(const TBitmap& other) const;

 private:
  struct Image;
  void Unshare();
  std::shared_ptr<Image> image_;
};
