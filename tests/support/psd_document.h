#pragma once
// Builds Photoshop documents byte by byte for tests and benchmarks: the header, the
// three length-prefixed sections, the compression word and raw or PackBits data.
// The one builder of the project's test documents: MakeDocument for patterned
// documents of any mode and depth, RgbDocument for 8-bit RGB from given pixels,
// PsdDocument itself for documents with damaged or unusual fields.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"

// Packs one row the way the format's writers do: runs of three or more equal bytes
// as repeats, everything else as literals, no run longer than 128.
inline Bytes PackRow(const Bytes& row) {
  Bytes out;
  size_t i = 0;
  while (i < row.size()) {
    size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    size_t start = i;
    while (i < row.size() && i - start < 128) {
      if (i + 2 < row.size() && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
      ++i;
    }
    out.push_back(static_cast<uint8_t>(i - start - 1));
    out.insert(out.end(), row.begin() + static_cast<ptrdiff_t>(start), row.begin() + static_cast<ptrdiff_t>(i));
  }
  return out;
}

struct PsdDocument {
  std::string Signature = "8BPS";
  uint16_t Version = 1;
  uint16_t Channels = 3;
  uint32_t Height = 0;
  uint32_t Width = 0;
  uint16_t Depth = 8;
  uint16_t Mode = 3;
  Bytes ColorModeData;
  Bytes Resources;
  Bytes Layers;
  uint16_t Compression = 0;  // 0 raw, 1 PackBits, anything else written as given
  // One plane per channel, rows one after another, each row the format's row length.
  std::vector<Bytes> Planes;
  // When set, written after the compression word in place of the data built from Planes.
  std::optional<Bytes> Data;

  // Bytes of one row of one plane.
  size_t RowBytes() const { return Depth == 1 ? (Width + 7) / 8 : Width * static_cast<size_t>(Depth / 8); }

  Bytes Row(size_t plane, size_t row) const {
    const Bytes& p = Planes.at(plane);
    auto begin = p.begin() + static_cast<ptrdiff_t>(row * RowBytes());
    return Bytes(begin, begin + static_cast<ptrdiff_t>(RowBytes()));
  }

  Bytes Header() const {
    Bytes b(Signature.begin(), Signature.end());
    PutBig16(b, Version);
    b.insert(b.end(), 6, 0);
    PutBig16(b, Channels);
    PutBig32(b, Height);
    PutBig32(b, Width);
    PutBig16(b, Depth);
    PutBig16(b, Mode);
    return b;
  }

  Bytes Build() const {
    Bytes b = Header();
    for (const Bytes* section : {&ColorModeData, &Resources, &Layers}) {
      PutBig32(b, static_cast<uint32_t>(section->size()));
      b.insert(b.end(), section->begin(), section->end());
    }
    PutBig16(b, Compression);
    if (Data) {
      b.insert(b.end(), Data->begin(), Data->end());
    } else if (Compression == 1) {
      std::vector<Bytes> packed;
      for (size_t c = 0; c < Planes.size(); ++c)
        for (size_t r = 0; r < Height; ++r) packed.push_back(PackRow(Row(c, r)));
      for (const Bytes& row : packed) PutBig16(b, static_cast<uint32_t>(row.size()));
      for (const Bytes& row : packed) b.insert(b.end(), row.begin(), row.end());
    } else {
      for (const Bytes& p : Planes) b.insert(b.end(), p.begin(), p.end());
    }
    return b;
  }
};

// A plane of width x height samples at depth 8 whose sample at (x, y) is f(x, y);
// at depth 16 each sample is f(x, y) high byte first.
template <class F>
Bytes MakePlane(uint32_t width, uint32_t height, uint16_t depth, F f) {
  Bytes p;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t v = f(x, y);
      if (depth == 16) p.push_back(static_cast<uint8_t>(v >> 8));
      p.push_back(static_cast<uint8_t>(v));
    }
  return p;
}

// The sample of channel c at (x, y) in the documents of MakeDocument: a flat band on
// the left (so that PackBits has repeats), a varied ramp elsewhere; 16-bit samples
// have varied low bytes as well.
inline uint32_t PatternSample(size_t c, uint32_t x, uint32_t y, uint16_t depth) {
  uint32_t v = x < 5 ? 40 + 30 * static_cast<uint32_t>(c) : x * 37 + y * 101 + static_cast<uint32_t>(c) * 59;
  return depth == 16 ? (v * 257 + x * 13 + y * 7 + static_cast<uint32_t>(c)) & 0xFFFF : v & 0xFF;
}

inline PsdDocument MakeDocument(uint16_t mode, uint16_t channels, uint16_t depth, uint32_t width, uint32_t height,
                                uint16_t compression = 0) {
  PsdDocument d;
  d.Mode = mode;
  d.Channels = channels;
  d.Depth = depth;
  d.Width = width;
  d.Height = height;
  d.Compression = compression;
  for (size_t c = 0; c < channels; ++c) {
    if (depth == 1) {
      // One byte per eight pixels, a pattern over the row bytes themselves.
      d.Planes.push_back(MakePlane(static_cast<uint32_t>(d.RowBytes()), height, 8, [c](uint32_t x, uint32_t y) {
        return (x * 0x5B + y * 0x3D + static_cast<uint32_t>(c)) & 0xFF;
      }));
    } else {
      d.Planes.push_back(MakePlane(width, height, depth,
                                   [c, depth](uint32_t x, uint32_t y) { return PatternSample(c, x, y, depth); }));
    }
  }
  return d;
}

// An 8-bit RGB document from interleaved red, green, blue bytes, top row first.
inline PsdDocument RgbDocument(uint32_t width, uint32_t height, const Bytes& rgb, uint16_t compression = 0) {
  PsdDocument d;
  d.Width = width;
  d.Height = height;
  d.Compression = compression;
  d.Planes.assign(3, Bytes(size_t{width} * height));
  for (size_t i = 0; i < size_t{width} * height; ++i)
    for (size_t c = 0; c < 3; ++c) d.Planes[c][i] = rgb[3 * i + c];
  return d;
}
