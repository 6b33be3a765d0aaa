#pragma once
// Pictures for tests and benchmarks, all pd24Bit: built from bytes, random,
// uniform, or gradients with noise; and the binary PPM that outside tools read.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/bitmap.h"

namespace test_pictures {

// A pd24Bit bitmap whose rows are given as channel bytes (3 per pixel).
inline TBitmap FromRows(const std::vector<std::vector<uint8_t>>& rows) {
  TBitmap b;
  b.SetPixelFormat(pd24Bit);
  b.SetSize(rows.empty() ? 0 : static_cast<int32_t>(rows[0].size() / 3), static_cast<int32_t>(rows.size()));
  for (int32_t y = 0; y < b.Height(); ++y) {
    uint8_t* row = b.ScanLine(y);
    for (size_t x = 0; x < rows[y].size(); ++x) row[x] = rows[y][x];
  }
  return b;
}

// A grey row: each sample's three channels equal.
inline std::vector<uint8_t> GreyRow(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> row;
  for (uint8_t s : samples) row.insert(row.end(), {s, s, s});
  return row;
}

enum class TFill { Random, Extremes, Uniform255, Uniform128 };

inline TBitmap Picture(int32_t width, int32_t height, TFill fill, uint32_t seed = 1) {
  TBitmap b;
  b.SetPixelFormat(pd24Bit);
  b.SetSize(width, height);
  std::mt19937 random(seed);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int32_t x = 0; x < 3 * width; ++x) {
      switch (fill) {
        case TFill::Random: row[x] = static_cast<uint8_t>(random() & 255); break;
        case TFill::Extremes: row[x] = (random() & 1) ? 255 : 0; break;
        case TFill::Uniform255: row[x] = 255; break;
        case TFill::Uniform128: row[x] = 128; break;
      }
    }
  }
  return b;
}

// Gradients with some noise, so that every coefficient band of a JPEG carries energy,
// roughly as hard to code as a photograph; seed varies the noise.
inline TBitmap NoisyGradients(int32_t width, int32_t height, uint32_t seed = 1) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pd24Bit);
  bitmap.SetSize(width, height);
  uint32_t state = seed * 2654435761u + 1;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      int noise = static_cast<int>(state % 48);
      row[3 * x + 0] = static_cast<uint8_t>((x * 5 + noise) & 255);            // blue
      row[3 * x + 1] = static_cast<uint8_t>((y * 3 + x + noise / 2) & 255);    // green
      row[3 * x + 2] = static_cast<uint8_t>((255 - y * 2 + noise / 3) & 255);  // red
    }
  }
  return bitmap;
}

// One sample of a picture with the mix of a photograph: smooth gradients with sensor
// noise over most of it, flat areas (sky, paper) in a band at the top, so that
// PackBits meets both literals and runs. Channel c at (x, y), 8 or 16 bits.
inline uint32_t PhotographicSample(size_t c, uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint16_t depth) {
  uint32_t h = (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u) ^ (static_cast<uint32_t>(c) * 0xC2B2AE3Du);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 13;
  uint32_t base = (x * 255 / width + y * 128 / height + static_cast<uint32_t>(c) * 60) & 0xFF;
  uint32_t v = y < height / 4 ? (base & 0xF0) : (base + (h & 7)) & 0xFF;
  return depth == 16 ? (v << 8 | (h >> 8 & 0xFF)) : v;
}

// A pd24Bit picture as a binary PPM (P6, maxval 255): red, green, blue, top row first.
inline void WritePpm(const TBitmap& bitmap, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << bitmap.Width() << " " << bitmap.Height() << "\n255\n";
  std::vector<char> rgb(static_cast<size_t>(bitmap.Width()) * 3);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      rgb[3 * x] = static_cast<char>(row[3 * x + 2]);
      rgb[3 * x + 1] = static_cast<char>(row[3 * x + 1]);
      rgb[3 * x + 2] = static_cast<char>(row[3 * x]);
    }
    out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
  }
}

// Channel bytes of one row, without padding.
inline std::vector<uint8_t> Row(const TBitmap& b, int32_t y) {
  const uint8_t* row = b.ScanLine(y);
  return std::vector<uint8_t>(row, row + 3 * b.Width());
}

// The first channel of each pixel of a row.
inline std::vector<uint8_t> FirstChannel(const TBitmap& b, int32_t y) {
  std::vector<uint8_t> out;
  const uint8_t* row = b.ScanLine(y);
  for (int32_t x = 0; x < b.Width(); ++x) out.push_back(row[3 * x]);
  return out;
}

// Index of the first byte where two pictures differ, or -1 when they are equal.
inline int64_t FirstDifference(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
  for (int32_t y = 0; y < a.Height(); ++y) {
    const uint8_t* ra = a.ScanLine(y);
    const uint8_t* rb = b.ScanLine(y);
    for (int32_t x = 0; x < 3 * a.Width(); ++x)
      if (ra[x] != rb[x]) return int64_t{y} * 3 * a.Width() + x;
  }
  return -1;
}

}  // namespace test_pictures
