#pragma once
// Builds version-1 Photoshop documents byte by byte for tests and benchmarks:
// header, colour-mode data, empty resource and layer sections, and the merged
// picture as raw planes or PackBits rows.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace psdwriter {

enum Mode : uint16_t { Bitmap = 0, Grayscale = 1, Indexed = 2, RGB = 3, CMYK = 4 };

struct Document {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t depth = 8;
  Mode mode = RGB;
  std::vector<uint8_t> colourModeData;      // the palette of an indexed document: 256 reds, greens, blues
  std::vector<std::vector<uint8_t>> planes;  // one per channel, rows of (width x depth + 7) / 8 bytes
  bool packBits = false;
};

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

// PackBits as the document format packs a row: runs of 2 or more equal bytes
// (at most 128) as 1 - n and the byte, other bytes as literal packets of at most 128.
inline std::vector<uint8_t> PackRow(const uint8_t* row, size_t size) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < size) {
    size_t run = 1;
    while (i + run < size && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    size_t start = i, count = 0;
    while (i < size && count < 128 && !(i + 1 < size && row[i + 1] == row[i])) {
      ++i;
      ++count;
    }
    out.push_back(static_cast<uint8_t>(count - 1));
    out.insert(out.end(), row + start, row + start + count);
  }
  return out;
}

inline std::vector<uint8_t> Encode(const Document& doc) {
  std::vector<uint8_t> out = {'8', 'B', 'P', 'S'};
  Put16(out, 1);
  out.insert(out.end(), 6, 0);
  Put16(out, static_cast<uint32_t>(doc.planes.size()));
  Put32(out, doc.height);
  Put32(out, doc.width);
  Put16(out, doc.depth);
  Put16(out, doc.mode);
  Put32(out, static_cast<uint32_t>(doc.colourModeData.size()));
  out.insert(out.end(), doc.colourModeData.begin(), doc.colourModeData.end());
  Put32(out, 0);  // image resources
  Put32(out, 0);  // layers and masks
  size_t rowBytes = (size_t{doc.width} * doc.depth + 7) / 8;
  Put16(out, doc.packBits ? 1 : 0);
  if (!doc.packBits) {
    for (const auto& plane : doc.planes) out.insert(out.end(), plane.begin(), plane.end());
    return out;
  }
  std::vector<std::vector<uint8_t>> rows;
  for (const auto& plane : doc.planes)
    for (uint32_t y = 0; y < doc.height; ++y) rows.push_back(PackRow(plane.data() + y * rowBytes, rowBytes));
  for (const auto& row : rows) Put16(out, static_cast<uint32_t>(row.size()));
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

// An 8-bit RGB document from interleaved red, green, blue bytes, top row first.
inline Document RgbDocument(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb, bool packBits) {
  Document doc;
  doc.width = width;
  doc.height = height;
  doc.packBits = packBits;
  doc.planes.assign(3, std::vector<uint8_t>(size_t{width} * height));
  for (size_t i = 0; i < size_t{width} * height; ++i)
    for (int c = 0; c < 3; ++c) doc.planes[c][i] = rgb[3 * i + c];
  return doc;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace psdwriter
