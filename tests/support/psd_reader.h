#pragma once
// Helpers of the reader tests: loading built documents, the error of a failed load,
// and pixels read back as colours, through the palette for palette bitmaps.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"
#include "support/psd_document.h"

struct Bgra {
  uint8_t B = 0, G = 0, R = 0, A = 255;
  friend bool operator==(const Bgra&, const Bgra&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Bgra& c) {
    return os << "(B " << int(c.B) << ", G " << int(c.G) << ", R " << int(c.R) << ", A " << int(c.A) << ")";
  }
};

inline Bgra PixelOf(const TBitmap& bitmap, int32_t x, int32_t y) {
  const uint8_t* row = bitmap.ScanLine(y);
  auto fromPalette = [&](unsigned index) {
    const TPalette& p = bitmap.Palette();
    if (index >= p.size()) return Bgra{0, 0, 0, 255};
    return Bgra{p[index].Blue, p[index].Green, p[index].Red, 255};
  };
  switch (bitmap.PixelFormat()) {
    case pd1Bit: return fromPalette((row[x / 8] >> (7 - x % 8)) & 1);
    case pd8Bit: return fromPalette(row[x]);
    case pd24Bit: return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 255};
    case pd32Bit: return {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    default: ADD_FAILURE() << "unexpected depth " << int(bitmap.PixelFormat()); return {};
  }
}

inline std::unique_ptr<TPSDGraphic> LoadDocument(const Bytes& bytes) {
  auto reader = std::make_unique<TPSDGraphic>();
  TMemoryStream stream(bytes);
  reader->ReadFromStream(stream);
  return reader;
}

// The exception's class and message of a failed load, or "" for a success.
template <class E>
std::string LoadError(const Bytes& bytes, bool* leftEmpty = nullptr) {
  TPSDGraphic reader;
  reader.SetPixelFormat(pd24Bit);
  reader.SetSize(3, 3);
  TMemoryStream stream(bytes);
  try {
    reader.ReadFromStream(stream);
  } catch (const E& e) {
    if (leftEmpty) *leftEmpty = reader.Width() == 0 && reader.Height() == 0;
    return e.Message();
  }
  return "";
}
