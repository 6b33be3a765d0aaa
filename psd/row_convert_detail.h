#pragma once
// Building blocks of the row converters: sample access, the per-depth sample
// conversions, the pixel-mask walk, and the helpers that turn a call's depths and
// flags into template arguments once, so that the pixel loops test no flags.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "psd/color_manager.h"

namespace rowconv {

constexpr uint16_t SwapBytes16(uint16_t v) { return static_cast<uint16_t>((v << 8) | (v >> 8)); }

// Bits per sample as a compile-time value; the fast paths serve 8 and 16.
template <int Bits>
struct Depth {
  static_assert(Bits == 8 || Bits == 16);
  static constexpr size_t SampleBytes = Bits / 8;
};

// The value of a stored sample: a byte, or a little-endian word whose bytes are
// exchanged first when Swap is set.
template <int Bits, bool Swap>
inline uint16_t LoadSample(const uint8_t* p) {
  if constexpr (Bits == 8) {
    return p[0];
  } else if constexpr (Swap) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
  } else {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
}

// Stores a byte, or a word least significant byte first.
template <int Bits>
inline void StoreSample(uint8_t* p, uint16_t v) {
  if constexpr (Bits == 8) {
    p[0] = static_cast<uint8_t>(v);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
}

// v * 255 div 65535, which is v div 257, and for every 16-bit v (v * 0xFF01) >> 24.
constexpr uint16_t Narrow16To8(uint16_t v) { return static_cast<uint16_t>((v * 0xFF01u) >> 24); }
// v * 65535 div 255, which is v * 257: both bytes of the word equal v.
constexpr uint16_t Widen8To16(uint16_t v) { return static_cast<uint16_t>(v * 257u); }

// A colour sample from SourceBits to TargetBits, through the gamma table when Gamma
// is set (16-to-16 never applies gamma). value is already in native byte order.
template <int SourceBits, int TargetBits, bool Gamma>
inline uint16_t ColorSample(uint16_t value, const uint8_t* gamma) {
  if constexpr (SourceBits == 8 && TargetBits == 8) {
    return Gamma ? gamma[value & 0xFF] : value;
  } else if constexpr (SourceBits == 8) {
    return Widen8To16(Gamma ? gamma[value & 0xFF] : value);
  } else if constexpr (TargetBits == 8) {
    const uint16_t narrowed = Narrow16To8(value);
    return Gamma ? gamma[narrowed] : narrowed;
  } else {
    return value;
  }
}

// An alpha sample never passes through the gamma table.
template <int SourceBits, int TargetBits>
inline uint16_t AlphaSample(uint16_t value) {
  return ColorSample<SourceBits, TargetBits, false>(value, nullptr);
}

// Calls convert(targetPixel) for every pixel selected by mask, the selector bit
// starting at 128 and rotating right after every pixel; the target advances by
// targetStep bytes for every pixel, selected or not. With AllSelected the mask is
// known to be 255 and is not tested.
template <bool AllSelected, class Convert>
inline void ForEachPixel(uint8_t* target, size_t targetStep, uint32_t count, uint8_t mask, Convert&& convert) {
  if constexpr (AllSelected) {
    for (uint32_t i = 0; i < count; ++i, target += targetStep) convert(target);
  } else {
    unsigned bit = 0x80;
    for (uint32_t i = 0; i < count; ++i, target += targetStep) {
      if (mask & bit) convert(target);
      bit = bit == 1 ? 0x80 : bit >> 1;
    }
  }
}

// Calls f(std::bool_constant<on>{}).
template <class F>
inline decltype(auto) WithFlag(bool on, F&& f) {
  return on ? f(std::true_type{}) : f(std::false_type{});
}

// Calls f(std::bool_constant<mask == 255>{}).
template <class F>
inline decltype(auto) WithMask(uint8_t mask, F&& f) {
  return WithFlag(mask == 0xFF, static_cast<F&&>(f));
}

// Calls f(Depth<S>{}, Depth<T>{}) when both depths are 8 or 16 and returns true;
// returns false without calling f for any other pair.
template <class F>
inline bool WithDepths(unsigned sourceBits, unsigned targetBits, F&& f) {
  auto byTarget = [&](auto source) {
    if (targetBits == 8) return f(source, Depth<8>{}), true;
    if (targetBits == 16) return f(source, Depth<16>{}), true;
    return false;
  };
  if (sourceBits == 8) return byTarget(Depth<8>{});
  if (sourceBits == 16) return byTarget(Depth<16>{});
  return false;
}

// The dispatch every converter of 8- and 16-bit samples starts with: the call's
// depths, the byte swap (which only a 16-bit source has) and whether the mask
// selects every pixel become template arguments, as
// f.template operator()<SourceBits, TargetBits, Swap, AllSelected>(). Other depth
// pairs call nothing and return false.
template <class F>
inline bool WithRowLayout(unsigned sourceBits, unsigned targetBits, bool swap, uint8_t mask, F&& f) {
  return WithDepths(sourceBits, targetBits, [&]<int S, int T>(Depth<S>, Depth<T>) {
    WithFlag(S == 16 && swap, [&](auto swapped) {
      WithMask(mask, [&](auto all) { f.template operator()<S, T, swapped && S == 16, decltype(all)::value>(); });
    });
  });
}

// The three samples of a pixel: planes when the list holds more than one pointer,
// else interleaved from the single pointer. step is in bytes, per selected pixel.
struct SampleTriple {
  const uint8_t* sample[3];
  size_t step;
};

// Locates the three samples; false for an empty list or one of two pointers, which
// has no third plane to read.
inline bool LocateTriple(TSourcePointers source, size_t sampleBytes, SampleTriple& out) {
  if (source.empty() || source.size() == 2) return false;
  if (source.size() > 1) {
    out = {{source[0], source[1], source[2]}, sampleBytes};
  } else {
    out = {{source[0], source[0] + sampleBytes, source[0] + 2 * sampleBytes}, 3 * sampleBytes};
  }
  return true;
}

// Byte offsets of the colour samples in a target pixel of red-green-blue or
// blue-green-red order.
struct ColorOffsets {
  size_t blue;
  size_t green;
  size_t red;
};

inline ColorOffsets OffsetsFor(bool toRgb, size_t sampleBytes) {
  return toRgb ? ColorOffsets{2 * sampleBytes, sampleBytes, 0} : ColorOffsets{0, sampleBytes, 2 * sampleBytes};
}

// Where a converter of three source samples into a colour pixel reads and writes.
struct TripleLayout {
  SampleTriple source;
  size_t targetStep;  // bytes from one target pixel to the next
  ColorOffsets out;
};

// The layout for sourceBits samples into targetBits pixels (with an alpha sample
// after the colour when targetAlpha); false where LocateTriple finds no triple.
inline bool LocateTripleLayout(TSourcePointers source, unsigned sourceBits, unsigned targetBits, bool targetAlpha,
                               bool toRgb, TripleLayout& layout) {
  if (!LocateTriple(source, sourceBits / 8, layout.source)) return false;
  const size_t outBytes = targetBits / 8;
  layout.targetStep = (targetAlpha ? 4 : 3) * outBytes;
  layout.out = OffsetsFor(toRgb, outBytes);
  return true;
}

}  // namespace rowconv
