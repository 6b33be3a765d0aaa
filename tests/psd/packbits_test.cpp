/*
 * Tests TPackbitsRLEDecoder. Under PackBits a header byte n from 0 to 127 copies the next n+1
 * bytes, n from -127 to -1 repeats the next byte 1-n times, and -128 is skipped. UnpackData must
 * stop when either the packed input or the target space runs out, never writing past unpackedSize
 * and never moving the caller's pointers. Unpack returns the number of bytes it wrote, and it must
 * reverse the test packer PackRow. PackData writes nothing.
 */
#include "psd/packbits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/psd_document.h"

namespace {

struct UnpackCase {
  const char* name;
  Bytes packed;
  int32_t packedSize;
  int32_t unpackedSize;
  Bytes expected;  // the target's first bytes; the rest must keep the fill value
};

std::ostream& operator<<(std::ostream& os, const UnpackCase& c) { return os << c.name; }

class PackbitsUnpack : public testing::TestWithParam<UnpackCase> {};

TEST_P(PackbitsUnpack, WritesOnlyWhatTheDataGives) {
  const UnpackCase& c = GetParam();
  // The source is copied into a buffer of exactly packedSize bytes, so ASan sees any
  // read past it; the target has a guard zone after unpackedSize.
  Bytes source(c.packed.begin(), c.packed.begin() + std::max(c.packedSize, 0));
  // 16 guard bytes of 0xEE follow the target, so any overrun changes a byte that must keep the
  // fill.
  Bytes target(static_cast<size_t>(std::max(c.unpackedSize, 0)) + 16, 0xEE);
  const uint8_t* src = source.data();
  uint8_t* dst = target.data();
  TPackbitsRLEDecoder decoder;
  decoder.UnpackData(src, dst, c.packedSize, c.unpackedSize);
  // The pointers were passed by value, so the decoder must not have advanced them.
  EXPECT_EQ(src, source.data());
  EXPECT_EQ(dst, target.data());
  // Every byte past the expected prefix, guard zone included, must still hold 0xEE.
  for (size_t i = 0; i < target.size(); ++i)
    EXPECT_EQ(target[i], i < c.expected.size() ? c.expected[i] : 0xEE) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PackbitsUnpack,
    testing::Values(UnpackCase{"literal", {0x02, 0x41, 0x42, 0x43}, 4, 3, {0x41, 0x42, 0x43}},
                    UnpackCase{"repeat", {0xFE, 0x41}, 2, 3, {0x41, 0x41, 0x41}},
                    UnpackCase{"noop_header", {0x80, 0x01, 0x41, 0x42}, 4, 2, {0x41, 0x42}},
                    UnpackCase{"repeat_cut_by_target", {0xFD, 0x41, 0x00, 0x99}, 4, 2, {0x41, 0x41}},
                    UnpackCase{"literal_cut_by_source", {0x05, 0x41, 0x42}, 3, 10, {0x41, 0x42}},
                    UnpackCase{"repeat_without_value", {0x00, 0x41, 0xFE}, 3, 10, {0x41}},
                    UnpackCase{"literal_cut_by_target", {0x03, 1, 2, 3, 4, 0xFE, 9}, 7, 2, {1, 2}},
                    UnpackCase{"longest_runs",
                               [] {
                                 // 0x81 is -127, giving 128 copies of 7, and 0x7F then copies 128
                                 // literal bytes: 256 in all, exactly the target.
                                 Bytes b{0x81, 7, 0x7F};
                                 for (int i = 0; i < 128; ++i) b.push_back(static_cast<uint8_t>(i));
                                 return b;
                               }(),
                               2 + 1 + 128, 256,
                               [] {
                                 Bytes b(128, 7);
                                 for (int i = 0; i < 128; ++i) b.push_back(static_cast<uint8_t>(i));
                                 return b;
                               }()},
                    UnpackCase{"packed_size_zero", {0x02, 0x41}, 0, 4, {}},
                    UnpackCase{"unpacked_size_zero", {0x02, 0x41}, 2, 0, {}},
                    UnpackCase{"negative_sizes", {0x02, 0x41}, -1, -5, {}}),
    [](const testing::TestParamInfo<UnpackCase>& info) { return std::string(info.param.name); });

TEST(PackbitsUnpack, RoundTripsRowsOfTheTestPacker) {
  Bytes row;
  for (int i = 0; i < 1000; ++i) row.push_back(static_cast<uint8_t>(i % 7 < 3 ? 5 : i * 13));
  row.insert(row.end(), 300, 0x42);
  Bytes packed = PackRow(row);
  Bytes out(row.size());
  // A 1300-byte row mixing short runs, varied bytes and a 300-byte run must come back whole.
  EXPECT_EQ(TPackbitsRLEDecoder::Unpack(packed.data(), out.data(), packed.size(), out.size()), row.size());
  EXPECT_EQ(out, row);
}

TEST(PackbitsUnpack, AnswersTheBytesWritten) {
  const Bytes packed{0x01, 9, 9, 0xFD, 3};
  Bytes out(10, 0);
  // 0x01 copies 9, 9, and 0xFD repeats 3 four times, writing 6 bytes. With a limit of 4 the run is
  // cut and 4 is returned.
  EXPECT_EQ(TPackbitsRLEDecoder::Unpack(packed.data(), out.data(), packed.size(), out.size()), 6u);
  EXPECT_EQ(TPackbitsRLEDecoder::Unpack(packed.data(), out.data(), packed.size(), 4), 4u);
}

TEST(PackbitsPack, WritesNothing) {
  const Bytes source{1, 2, 3};
  Bytes target(8, 0xEE);
  int32_t stored = 77;
  // The stored count is left at 77 and the target keeps its fill, so PackData changes neither.
  TPackbitsRLEDecoder().PackData(source.data(), target.data(), 3, stored);
  EXPECT_EQ(stored, 77);
  EXPECT_EQ(target, Bytes(8, 0xEE));
}

}  // namespace
