// The reader decodes colour documents row by row, each plane through a small
// buffer of its own. Its pictures and errors must be those of unpacking all the
// data in one call, also for packed data whose runs do not keep to the rows.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/decode_paths.h"
#include "support/psd_reader.h"

namespace {

// A document whose byte-count table and packed data are given as they stand.
Bytes WithPackedData(PsdDocument d, const std::vector<uint16_t>& counts, const Bytes& packed) {
  Bytes data;
  for (uint16_t c : counts) PutBig16(data, c);
  data.insert(data.end(), packed.begin(), packed.end());
  d.Compression = 1;
  d.Data = data;
  return d.Build();
}

std::string Differences(const Bytes& document) { return decodepaths::Compare(document.data(), document.size()); }

// Packed data of size bytes made of random runs: literals and repeats of any
// length and no-op headers, so that the runs cross rows and planes anywhere.
Bytes RandomRuns(size_t size, uint32_t seed) {
  Bytes b;
  uint32_t x = seed * 2654435761u + 1;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  while (b.size() < size) {
    uint32_t r = next();
    switch (r % 7) {
      case 0: b.push_back(0x80); break;
      case 1:
      case 2:
        b.push_back(static_cast<uint8_t>(257 - (2 + r / 7 % 127)));
        b.push_back(static_cast<uint8_t>(r >> 16));
        break;
      default: {
        size_t n = 1 + r / 7 % 128;
        b.push_back(static_cast<uint8_t>(n - 1));
        for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(next()));
      }
    }
  }
  b.resize(size);
  return b;
}

// Counts for rows x channels that add up to total.
std::vector<uint16_t> SpreadCounts(size_t entries, size_t total) {
  std::vector<uint16_t> counts(entries, static_cast<uint16_t>(total / entries));
  counts.back() = static_cast<uint16_t>(counts.back() + total % entries);
  return counts;
}

TEST(PsdStreamedDecoding, RunsAcrossRowsAndPlanesLandWhereOneCallPutsThem) {
  // 2 x 2 RGB, 8 bits: rows of 2 bytes, planes of 4. One repeat of six 0x11 fills
  // the red plane and the first row of green, a literal runs from there across
  // into blue, and the counts (2 each) say nothing of where the runs lie.
  PsdDocument d = MakeDocument(3, 3, 8, 2, 2);
  Bytes packed = {0xFB, 0x11, 0x03, 0x21, 0x22, 0x31, 0x32, 0xFF, 0x33};
  packed.resize(12, 0x80);
  Bytes doc = WithPackedData(d, {2, 2, 2, 2, 2, 2}, packed);
  EXPECT_EQ(Differences(doc), "");
  auto reader = LoadDocument(doc);
  // Blue, green, red; green row 1 and blue row 0 come from the literal.
  EXPECT_EQ(reader->ScanLine(0)[0], 0x31);
  EXPECT_EQ(reader->ScanLine(0)[1], 0x11);
  EXPECT_EQ(reader->ScanLine(0)[2], 0x11);
  EXPECT_EQ(reader->ScanLine(1)[0], 0x33);
  EXPECT_EQ(reader->ScanLine(1)[1], 0x21);
  EXPECT_EQ(reader->ScanLine(1)[4], 0x22);
  EXPECT_EQ(reader->ScanLine(1)[5], 0x11);
}

struct MalformedCase {
  const char* what;
  uint16_t mode, channels, depth;
  uint32_t width, height;
  Bytes packed;  // empty: RandomRuns of packedSize
  size_t packedSize;
  std::vector<uint16_t> counts;  // empty: spread over the table
};

TEST(PsdStreamedDecoding, MalformedPackedDataDecodesAsOneCall) {
  const MalformedCase cases[] = {
      {"data ends inside the first plane", 3, 3, 8, 8, 4, {0x07, 1, 2, 3, 4, 5, 6, 7, 8, 0xF9, 9}, 0, {}},
      {"literal cut by the end of the data", 3, 3, 8, 4, 2, {0xF9, 5, 0x7F, 1, 2}, 0, {}},
      {"repeat header is the last byte", 3, 3, 8, 4, 2, {0xF9, 5, 0x00, 7, 0xFE}, 0, {}},
      {"no-op headers between and after rows", 3, 3, 8, 2, 2, {0x80, 0x01, 1, 2, 0x80, 0xFF, 3, 0x80}, 0, {}},
      {"repeat longer than everything", 3, 3, 8, 3, 3, {0x81, 0x44}, 0, {}},
      {"counts longer than the rows", 3, 3, 8, 4, 3, {}, 70, {20, 1, 3, 5, 9, 2, 7, 4, 19}},
      {"random runs, RGB 8 bits", 3, 3, 8, 37, 11, {}, 900, {}},
      {"random runs, RGB 16 bits", 3, 3, 16, 23, 9, {}, 1100, {}},
      {"random runs, CMYK 8 bits", 4, 4, 8, 19, 13, {}, 800, {}},
      {"random runs, CMYK 16 bits with a fifth channel", 4, 5, 16, 11, 7, {}, 1000, {}},
      {"random runs, RGB with alpha", 3, 4, 8, 17, 5, {}, 300, {}},
      {"random runs, Lab", 9, 3, 8, 13, 6, {}, 200, {}},
      {"random runs, multichannel", 7, 3, 16, 9, 8, {}, 400, {}},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.what);
    PsdDocument d = MakeDocument(c.mode, c.channels, c.depth, c.width, c.height);
    const Bytes packed = c.packed.empty() ? RandomRuns(c.packedSize, c.width * 131 + c.height) : c.packed;
    const size_t entries = size_t{c.height} * c.channels;
    std::vector<uint16_t> counts = c.counts.empty() ? SpreadCounts(entries, packed.size()) : c.counts;
    ASSERT_EQ(counts.size(), entries);
    EXPECT_EQ(Differences(WithPackedData(d, counts, packed)), "");
  }
}

TEST(PsdStreamedDecoding, WellFormedDocumentsOfEveryColourModel) {
  for (uint16_t compression : {0, 1})
    for (auto [mode, channels] : {std::pair{3, 3}, {3, 4}, {4, 4}, {4, 5}, {9, 3}, {7, 3}})
      for (uint16_t depth : {8, 16}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << channels << " channels, depth " << depth
                                        << ", compression " << compression);
        PsdDocument d =
            MakeDocument(static_cast<uint16_t>(mode), static_cast<uint16_t>(channels), depth, 21, 6, compression);
        EXPECT_EQ(Differences(d.Build()), "");
      }
}

TEST(PsdStreamedDecoding, DataLargerThanTheReadBuffers) {
  // Planes of 630 kB each, more than a plane's read buffer holds: it is refilled, and
  // headers and literal runs straddle the refills.
  const uint32_t width = 900, height = 700;
  PsdDocument packedDoc = MakeDocument(3, 3, 8, width, height, 1);
  Bytes doc = packedDoc.Build();
  EXPECT_EQ(Differences(doc), "");
  auto reader = LoadDocument(doc);
  int mismatches = 0;
  for (uint32_t y : {0u, height / 2, height - 1})
    for (uint32_t x = 0; x < width; ++x)
      for (size_t c = 0; c < 3; ++c)
        mismatches +=
            reader->ScanLine(static_cast<int32_t>(y))[3 * x + 2 - c] != packedDoc.Planes[c][size_t{y} * width + x];
  EXPECT_EQ(mismatches, 0);

  PsdDocument raw = MakeDocument(4, 4, 16, width, height / 4, 0);
  EXPECT_EQ(Differences(raw.Build()), "");

  PsdDocument d = MakeDocument(3, 3, 8, width, height);
  Bytes packed = RandomRuns(size_t{3} * width * height, 7);
  EXPECT_EQ(Differences(WithPackedData(d, SpreadCounts(size_t{3} * height, packed.size()), packed)), "");
}

}  // namespace
