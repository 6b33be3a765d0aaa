/*
 * Implements a copy-on-write bitmap. Copies share one Image (size, depth, stride, zeroed pixels
 * and palette) through a shared pointer, and the calls that write in place (non-const ScanLine,
 * SetPalette) first take a private copy if another bitmap still holds it. SetSize and
 * SetPixelFormat instead build a new Image and swap it in, so other copies keep the old pixels.
 * Pixels change depth through a common blue-green-red triple, and palette depths store the index
 * of the nearest entry. Rows are padded to whole 32-bit words.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/exceptions.h"
#include "platform/image_decode.h"
#include "platform/large_alloc.h"

VANTRELL_GRAPHIC_CLASS(TBitmap, TGraphic)

TGraphicClass TGraphic::ClassInfo() {
  static const TGraphicClassInfo info{"TGraphic", nullptr, nullptr};
  return &info;
}

int BitsPerPixel(TPixelDepth depth) {
  switch (depth) {
    case pd1Bit: return 1;
    case pd4Bit: return 4;
    case pd8Bit: return 8;
    // The 5-5-5 format fills two bytes, so it counts as 16 bits.
    case pd15Bit: return 16;
    case pd24Bit: return 24;
    case pd32Bit: return 32;
    // pdCustom and any other value give 0, so their rows are 0 bytes long.
    default: return 0;
  }
}

size_t BytesPerScanLine(int32_t width, TPixelDepth depth) {
  // Negative widths count as 0, and the 64-bit product is rounded up to whole 32-bit words: width
  // 5 at 24 bits is 120 bits, (120 + 31) / 32 = 4 words, 16 bytes.
  uint64_t bits = static_cast<uint64_t>(width < 0 ? 0 : width) * static_cast<uint64_t>(BitsPerPixel(depth));
  return static_cast<size_t>(((bits + 31) / 32) * 4);
}

// Pixel memory; big pictures get blocks of their own that are cheap to touch first,
// and new pixels are 0 without a pass of their own.
using TPixelStore = std::vector<uint8_t, TZeroedLargeAllocator<uint8_t>>;

// Shared by every TBitmap copied from the same one; stride is BytesPerScanLine for width and
// depth, and the palette is read only for 1-, 4- and 8-bit pixels.
struct TBitmap::Image {
  int32_t width = 0;
  int32_t height = 0;
  TPixelDepth depth = pd24Bit;
  size_t stride = 0;
  TPixelStore pixels;
  TPalette palette;
};

namespace {

struct Bgr {
  uint8_t b, g, r;
};

TPalette DefaultPalette(TPixelDepth depth) {
  TPalette p;
  if (depth == pd1Bit) {
    p = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (depth == pd4Bit) {
    static const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                       {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                       {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (auto& c : vga) p.push_back({c[0], c[1], c[2], 0});
  } else if (depth == pd8Bit) {
    // Index bits 7-5 give the first component in 8 steps, 4-2 the second in 8, 1-0 the third in 4:
    // i = 0x25 gives 36, 36, 85.
    for (int i = 0; i < 256; ++i)  // 3-3-2 colour cube
      p.push_back({static_cast<uint8_t>((i >> 5) * 255 / 7), static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                   static_cast<uint8_t>((i & 3) * 255 / 3), 0});
  }
  return p;
}

Bgr PaletteColor(const TPalette& palette, unsigned index) {
  // An index past the palette's end reads as black rather than out of range.
  if (index < palette.size()) return {palette[index].Blue, palette[index].Green, palette[index].Red};
  return {0, 0, 0};
}

Bgr ReadPixel(const uint8_t* row, int32_t x, TPixelDepth depth, const TPalette& palette) {
  switch (depth) {
    // 1-bit pixels take the high bit first (x = 10 is byte 1, bit 5); 4-bit pixels put even x in
    // the high nibble.
    case pd1Bit: return PaletteColor(palette, (row[x >> 3] >> (7 - (x & 7))) & 1);
    case pd4Bit: return PaletteColor(palette, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
    case pd8Bit: return PaletteColor(palette, row[x]);
    case pd15Bit: {
      unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
      // widen repeats the top bits in the low ones so that 31 becomes 255 and 0 stays 0: (31 << 3)
      // | (31 >> 2) = 248 | 7.
      auto widen = [](unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
      // Little-endian word, blue in bits 0-4, green 5-9, red 10-14; bit 15 is ignored.
      return {widen(w & 31), widen((w >> 5) & 31), widen((w >> 10) & 31)};
    }
    case pd24Bit: return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    case pd32Bit: return {row[4 * x], row[4 * x + 1], row[4 * x + 2]};
    default: return {0, 0, 0};
  }
}

// Smallest squared distance; only a strictly smaller distance replaces the best, so ties keep the
// lowest index, and an empty palette gives 0.
unsigned NearestEntry(const TPalette& palette, Bgr c) {
  unsigned best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (unsigned i = 0; i < palette.size(); ++i) {
    int dr = palette[i].Red - c.r, dg = palette[i].Green - c.g, db = palette[i].Blue - c.b;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void WritePixel(uint8_t* row, int32_t x, TPixelDepth depth, const TPalette& palette, Bgr c) {
  switch (depth) {
    case pd1Bit: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      // Sets or clears only this pixel's bit, leaving its neighbours in the byte.
      if (NearestEntry(palette, c) & 1)
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
    case pd4Bit: {
      unsigned v = NearestEntry(palette, c) & 15;
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | v) : static_cast<uint8_t>((b & 0x0F) | (v << 4));
      break;
    }
    case pd8Bit: row[x] = static_cast<uint8_t>(NearestEntry(palette, c)); break;
    case pd15Bit: {
      // Each component keeps its top 5 bits: 255 becomes 31, 7 becomes 0.
      unsigned w = (c.b >> 3) | ((c.g >> 3) << 5) | ((c.r >> 3) << 10);
      row[2 * x] = static_cast<uint8_t>(w);
      row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
      break;
    }
    case pd24Bit:
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
      break;
    case pd32Bit:
      row[4 * x] = c.b;
      row[4 * x + 1] = c.g;
      row[4 * x + 2] = c.r;
      row[4 * x + 3] = 0;
      break;
    default: break;
  }
}

bool IsPaletteDepth(TPixelDepth d) { return d == pd1Bit || d == pd4Bit || d == pd8Bit; }

// Allocates zeroed pixels for width x height at depth, refusing sizes that overflow.
void Allocate(TPixelStore& pixels, size_t& stride, int32_t width, int32_t height, TPixelDepth depth) {
  stride = BytesPerScanLine(width, depth);
  size_t rows = static_cast<size_t>(height < 0 ? 0 : height);
  // Refuses a stride times rows product that would overflow, before anything is allocated.
  if (rows != 0 && stride > std::numeric_limits<size_t>::max() / rows) throw EOutOfMemory(msg::OutOfMemory);
  WithPlatformOutOfMemory([&] {
    TPixelStore zeroed;
    // Allocating into a local and swapping leaves the caller's store as it was if the resize
    // throws.
    zeroed.resize(stride * rows);
    pixels.swap(zeroed);
  });
}

}  // namespace

TBitmap::TBitmap() : image_(std::make_shared<Image>()) {}
// The copy shares the Image; pixels are duplicated only when one side writes.
TBitmap::TBitmap(const TBitmap& other) : TGraphic(), image_(other.image_) {}
TBitmap& TBitmap::operator=(const TBitmap& other) {
  image_ = other.image_;
  return *this;
}
TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& other) { image_ = other.image_; }

int32_t TBitmap::Width() const { return image_->width; }
int32_t TBitmap::Height() const { return image_->height; }
TPixelDepth TBitmap::PixelFormat() const { return image_->depth; }
const TPalette& TBitmap::Palette() const { return image_->palette; }
ptrdiff_t TBitmap::RowDistance() const { return static_cast<ptrdiff_t>(image_->stride); }

bool TBitmap::SharesPixelsWith(const TBitmap& other) const {
  // Also true for two Images over one pixel buffer; the empty check keeps two empty stores from
  // matching.
  return image_ == other.image_ || (!image_->pixels.empty() && image_->pixels.data() == other.image_->pixels.data());
}

void TBitmap::Unshare() {
  // Deep-copies the Image, pixels included, only when another bitmap holds the same one.
  if (image_.use_count() > 1) image_ = std::make_shared<Image>(*image_);
}

void TBitmap::SetWidth(int32_t width) { SetSize(width, image_->height); }
void TBitmap::SetHeight(int32_t height) { SetSize(image_->width, height); }

// Keeps depth and palette and copies the overlapping top-left region; the rest is zero. Shrinking
// 100 x 50 to 40 x 80 at 24 bits copies 50 rows of 120 bytes.
void TBitmap::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == image_->width && height == image_->height) return;
  auto next = std::make_shared<Image>();
  next->width = width;
  next->height = height;
  next->depth = image_->depth;
  next->palette = image_->palette;
  Allocate(next->pixels, next->stride, width, height, next->depth);
  int32_t rows = std::min(height, image_->height);
  size_t bytes = std::min(next->stride, BytesPerScanLine(std::min(width, image_->width), image_->depth));
  // An empty side leaves nothing to copy (and the empty pixel store has no address).
  if (bytes != 0)
    for (int32_t y = 0; y < rows; ++y)
      std::memcpy(next->pixels.data() + y * next->stride, image_->pixels.data() + y * image_->stride, bytes);
  image_ = std::move(next);
}

void TBitmap::SetPixelFormat(TPixelDepth depth) {
  // Refuses pdCustom and every value after it in the enumeration.
  if (depth == pdCustom || depth > pdCustom) throw EInvalidGraphic(msg::InvalidPixelFormat);
  if (depth == image_->depth) return;
  auto next = std::make_shared<Image>();
  next->width = image_->width;
  next->height = image_->height;
  next->depth = depth;
  if (IsPaletteDepth(depth)) {
    // A palette target keeps the old palette when coming from a non-empty palette depth, otherwise
    // the default, cut to 2, 16 or 256 entries.
    next->palette = IsPaletteDepth(image_->depth) && !image_->palette.empty() ? image_->palette : DefaultPalette(depth);
    size_t limit = size_t{1} << BitsPerPixel(depth);
    if (next->palette.size() > limit) next->palette.resize(limit);
  }
  Allocate(next->pixels, next->stride, next->width, next->height, depth);
  // Each pixel goes through blue-green-red, so 24 to 8 bits maps every pixel to its nearest
  // palette entry.
  for (int32_t y = 0; y < next->height; ++y) {
    const uint8_t* src = image_->pixels.data() + y * image_->stride;
    uint8_t* dst = next->pixels.data() + y * next->stride;
    for (int32_t x = 0; x < next->width; ++x)
      WritePixel(dst, x, depth, next->palette, ReadPixel(src, x, image_->depth, image_->palette));
  }
  image_ = std::move(next);
}

void TBitmap::SetPalette(TPalette palette) {
  if (palette.size() > MaxPaletteEntries) palette.resize(MaxPaletteEntries);
  // Unsharing first keeps the new palette off other copies.
  Unshare();
  image_->palette = std::move(palette);
}

uint8_t* TBitmap::ScanLine(int32_t row) {
  // Any row outside 0 to height - 1 throws, so every row of an empty bitmap does. The pointer is
  // into the current Image, which SetSize, SetPixelFormat, Clear and Assign replace.
  if (row < 0 || row >= image_->height) throw EInvalidGraphicOperation(msg::ScanLineRange);
  Unshare();
  return image_->pixels.data() + static_cast<size_t>(row) * image_->stride;
}

// The const form does not unshare, so reading a shared bitmap copies nothing.
const uint8_t* TBitmap::ScanLine(int32_t row) const {
  if (row < 0 || row >= image_->height) throw EInvalidGraphicOperation(msg::ScanLineRange);
  return image_->pixels.data() + static_cast<size_t>(row) * image_->stride;
}

void TBitmap::Clear() {
  // Leaves 0 x 0 at the same depth with no palette.
  auto next = std::make_shared<Image>();
  next->depth = image_->depth;
  image_ = std::move(next);
}

void TBitmap::DrawOnto(TBitmap& canvas, int32_t x, int32_t y) const {
  const Image& src = *image_;
  int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  // 64-bit sums keep x + width from overflowing. A source 10 wide at x = -3 on a canvas 5 wide
  // fills canvas columns 0-4 from source columns 3-7.
  int32_t x1 = std::min<int64_t>(int64_t{x} + src.width, canvas.Width());
  int32_t y1 = std::min<int64_t>(int64_t{y} + src.height, canvas.Height());
  if (x0 >= x1 || y0 >= y1) return;
  // Keep the source alive and distinct even when drawing a bitmap onto a copy of itself.
  std::shared_ptr<Image> keep = image_;
  TPixelDepth cd = canvas.PixelFormat();
  for (int32_t cy = y0; cy < y1; ++cy) {
    const uint8_t* srow = keep->pixels.data() + static_cast<size_t>(cy - y) * keep->stride;
    uint8_t* drow = canvas.ScanLine(cy);
    if (cd == pd24Bit && keep->depth == pd24Bit) {
      std::memcpy(drow + 3 * x0, srow + 3 * (x0 - x), 3 * static_cast<size_t>(x1 - x0));
      continue;
    }
    // Read after ScanLine, so the palette belongs to the canvas's current Image.
    const TPalette& cp = canvas.image_->palette;
    for (int32_t cx = x0; cx < x1; ++cx)
      WritePixel(drow, cx, cd, cp, ReadPixel(srow, cx - x, keep->depth, keep->palette));
  }
}

void TBitmap::ReadFromStream(TStream& stream) {
  TBitmap decoded;
  // A fresh bitmap is assigned only after decoding returns, so a throw leaves this one unchanged.
  DecodePlatformImage(stream, "bmp", decoded);
  Assign(decoded);
}
