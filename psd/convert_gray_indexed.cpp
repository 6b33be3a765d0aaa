// Row converters for grey levels and palette indices: they change the sample depth
// only. Packed rows hold 8 div depth fields to a byte, the first pixel in the most
// significant bits; packed depths are 1, 2, 4 and 8.

#include <cstring>
#include <type_traits>

#include "psd/color_manager.h"
#include "psd/row_convert_detail.h"

namespace {

using namespace rowconv;

template <int Bits>
constexpr uint16_t FieldMax = static_cast<uint16_t>((1u << Bits) - 1u);

// Calls f(std::integral_constant<int, bits>{}) for a packed depth and returns true;
// returns false for any other depth, whose fields do not tile a byte.
template <class F>
bool WithPackedDepth(unsigned bits, F&& f) {
  switch (bits) {
    case 1: return f(std::integral_constant<int, 1>{}), true;
    case 2: return f(std::integral_constant<int, 2>{}), true;
    case 4: return f(std::integral_constant<int, 4>{}), true;
    case 8: return f(std::integral_constant<int, 8>{}), true;
    default: return false;
  }
}

// Reads consecutive fields of a packed row.
template <int Bits>
class PackedReader {
 public:
  explicit PackedReader(const uint8_t* row) : p_(row) {}
  uint16_t Next() {
    const uint16_t v = (*p_ >> shift_) & FieldMax<Bits>;
    shift_ -= Bits;
    if (shift_ < 0) {
      shift_ = 8 - Bits;
      ++p_;
    }
    return v;
  }

 private:
  const uint8_t* p_;
  int shift_ = 8 - Bits;
};

// Walks the fields of a packed row one pixel at a time; Put replaces the current
// field and keeps the other bits of its byte.
template <int Bits>
class PackedWriter {
 public:
  explicit PackedWriter(uint8_t* row) : p_(row) {}
  void Put(uint16_t v) {
    const unsigned field = FieldMax<Bits> << shift_;
    *p_ = static_cast<uint8_t>((*p_ & ~field) | ((v << shift_) & field));
  }
  void Advance() {
    shift_ -= Bits;
    if (shift_ < 0) {
      shift_ = 8 - Bits;
      ++p_;
    }
  }

 private:
  uint8_t* p_;
  int shift_ = 8 - Bits;
};

// Calls convert(i) for every pixel i that mask selects, then advance() for every
// pixel; the selector bit starts at 128 and rotates right after every pixel.
template <bool AllSelected, class Convert, class Advance>
inline void ForEachPackedPixel(uint32_t count, uint8_t mask, Convert&& convert, Advance&& advance) {
  unsigned bit = 0x80;
  for (uint32_t i = 0; i < count; ++i) {
    if (AllSelected || (mask & bit)) convert();
    advance();
    if constexpr (!AllSelected) bit = bit == 1 ? 0x80 : bit >> 1;
  }
}

template <int SourceBits, int TargetBits, bool AllSelected>
void RepackRow(const uint8_t* source, uint8_t* target, uint32_t count, uint8_t mask) {
  PackedReader<SourceBits> in(source);
  PackedWriter<TargetBits> out(target);
  ForEachPackedPixel<AllSelected>(
      count, mask, [&] { out.Put(MulDivWord(in.Next(), FieldMax<TargetBits>, FieldMax<SourceBits>)); },
      [&] { out.Advance(); });
}

template <int TargetBits, bool Swap, bool AllSelected>
void WideToPackedRow(const uint8_t* source, uint8_t* target, uint32_t count, uint8_t mask) {
  PackedWriter<TargetBits> out(target);
  ForEachPackedPixel<AllSelected>(
      count, mask,
      [&] {
        out.Put(MulDivWord(LoadSample<16, Swap>(source), FieldMax<TargetBits>, 65535));
        source += 2;
      },
      [&] { out.Advance(); });
}

template <int SourceBits, bool AllSelected>
void PackedToWideRow(const uint8_t* source, uint8_t* target, uint32_t count, uint8_t mask) {
  PackedReader<SourceBits> in(source);
  ForEachPixel<AllSelected>(target, 2, count, mask, [&](uint8_t* t) {
    StoreSample<16>(t, MulDivWord(in.Next(), 65535, FieldMax<SourceBits>));
  });
}

template <bool Swap, bool AllSelected>
void WideToWideRow(const uint8_t* source, uint8_t* target, uint32_t count, uint8_t mask) {
  ForEachPixel<AllSelected>(target, 2, count, mask, [&](uint8_t* t) {
    StoreSample<16>(t, LoadSample<16, Swap>(source));
    source += 2;
  });
}

template <int SourceBits, int TargetBits, bool Swap, bool AllSelected>
void GrayRow(const uint8_t* source, size_t sourceStep, uint8_t* target, uint32_t count, uint8_t mask) {
  ForEachPixel<AllSelected>(target, Depth<TargetBits>::SampleBytes, count, mask, [&](uint8_t* t) {
    StoreSample<TargetBits>(t,
                            ColorSample<SourceBits, TargetBits, false>(LoadSample<SourceBits, Swap>(source), nullptr));
    source += sourceStep;
  });
}

}  // namespace

void TColorManager::RowGray(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  if (source.empty()) return;
  const uint8_t* row = source[0];
  const bool swap = SourceFlags.Contains(cfSwapBytes);
  // The alpha sample after each grey level is skipped.
  const size_t samples = SourceFlags.Contains(cfAlpha) ? 2 : 1;
  WithRowLayout(SourceSampleBits, TargetSampleBits, swap, mask, [&]<int S, int T, bool Swap, bool All>() {
    GrayRow<S, T, Swap, All>(row, samples * Depth<S>::SampleBytes, target, count, mask);
  });
}

void TColorManager::RowRepackSamples(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  if (source.empty()) return;
  const unsigned sourceBits = SourceSampleBits;
  const unsigned targetBits = TargetSampleBits;
  WithPackedDepth(sourceBits, [&](auto s) {
    WithPackedDepth(targetBits, [&](auto t) {
      constexpr int S = decltype(s)::value;
      constexpr int T = decltype(t)::value;
      if constexpr (S == T) {
        // Nothing changes: the row, its last byte whole, is one block.
        if (mask == 0xFF) {
          std::memcpy(target, source[0], (static_cast<size_t>(S) * count + 7) / 8);
          return;
        }
      }
      WithMask(mask, [&](auto all) { RepackRow<S, T, all>(source[0], target, count, mask); });
    });
  });
}

void TColorManager::RowWideToWide(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  if (source.empty() || SourceSampleBits != 16 || TargetSampleBits != 16) return;
  const bool swap = SourceFlags.Contains(cfSwapBytes);
  if (!swap && mask == 0xFF) {
    std::memcpy(target, source[0], 2 * static_cast<size_t>(count));
    return;
  }
  WithFlag(swap, [&](auto swapped) {
    WithMask(mask, [&](auto all) { WideToWideRow<swapped, all>(source[0], target, count, mask); });
  });
}

void TColorManager::RowWideToPacked(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  if (source.empty() || SourceSampleBits != 16) return;
  const bool swap = SourceFlags.Contains(cfSwapBytes);
  WithPackedDepth(TargetSampleBits, [&](auto t) {
    WithFlag(swap, [&](auto swapped) {
      WithMask(mask,
               [&](auto all) { WideToPackedRow<decltype(t)::value, swapped, all>(source[0], target, count, mask); });
    });
  });
}

void TColorManager::RowPackedToWide(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  if (source.empty() || TargetSampleBits != 16) return;
  WithPackedDepth(SourceSampleBits, [&](auto s) {
    WithMask(mask, [&](auto all) { PackedToWideRow<decltype(s)::value, all>(source[0], target, count, mask); });
  });
}
