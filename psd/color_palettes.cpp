// Palettes from colour tables and grey ramps, and the YCbCr settings.

#include <algorithm>
#include <array>

#include "psd/color_manager.h"

namespace {

constexpr const char* kInvalidSubsampling = "Subsampling value is invalid. Allowed are 1, 2 and 4.";
constexpr const char* kSubsamplingOrder = "Vertical subsampling value must be <= horizontal subsampling value.";

bool IsValidSubsampling(uint8_t value) { return value == 1 || value == 2 || value == 4; }

uint16_t LoadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

TPalette TColorManager::BuildColorPalette(TSourcePointers source, TPaletteLayout layout, uint32_t count,
                                          bool BlueFirst) const {
  std::array<TPaletteEntry, MaxPaletteEntries> entries{};
  uint32_t n = std::min<uint32_t>(count, MaxPaletteEntries);

  const bool gamma = TargetFlags.Contains(cfGamma);
  const bool swap = SourceFlags.Contains(cfSwapBytes);
  const TSampleConverter byByte = gamma ? &TColorManager::SampleGamma8 : &TColorManager::SampleAsIs8;
  const TSampleConverter byWord =
      gamma ? (swap ? &TColorManager::SampleSwapScaleGamma16To8 : &TColorManager::SampleScaleGamma16To8)
            : (swap ? &TColorManager::SampleSwapScale16To8 : &TColorManager::SampleScale16To8);
  auto set = [&](uint32_t i, TSampleConverter convert, uint16_t red, uint16_t green, uint16_t blue) {
    entries[i].Red = static_cast<uint8_t>((this->*convert)(red));
    entries[i].Green = static_cast<uint8_t>((this->*convert)(green));
    entries[i].Blue = static_cast<uint8_t>((this->*convert)(blue));
  };

  // Lists too short for their layout leave the table black instead of being read past.
  switch (layout) {
    case plInterleaved8:
    case plInterleaved8Pad: {
      if (source.empty()) break;
      const size_t step = layout == plInterleaved8Pad ? 4 : 3;
      for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = source[0] + i * step;
        if (BlueFirst)
          set(i, byByte, p[2], p[1], p[0]);
        else
          set(i, byByte, p[0], p[1], p[2]);
      }
      break;
    }
    case plPlanar8:
    case plPlanar8Pad:
      if (source.size() < 3) break;
      for (uint32_t i = 0; i < n; ++i) set(i, byByte, source[0][i], source[1][i], source[2][i]);
      break;
    case plInterleaved16:
    case plInterleaved16Pad: {
      if (source.empty()) break;
      const size_t step = layout == plInterleaved16Pad ? 8 : 6;
      for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = source[0] + i * step;
        if (BlueFirst)
          set(i, byWord, LoadWord(p + 4), LoadWord(p + 2), LoadWord(p));
        else
          set(i, byWord, LoadWord(p), LoadWord(p + 2), LoadWord(p + 4));
      }
      break;
    }
    case plPlanar16:
    case plPlanar16Pad:
      if (source.size() < 3) break;
      for (uint32_t i = 0; i < n; ++i)
        set(i, byWord, LoadWord(source[0] + 2 * i), LoadWord(source[1] + 2 * i), LoadWord(source[2] + 2 * i));
      break;
    default:
      break;
  }

  // Match the index rescaling of the indexed row converters. A table holds at most
  // 256 colours, so a wider source index range is read as the table's own.
  if (TargetSampleBits <= 8) {
    const uint16_t s = static_cast<uint16_t>(std::min((1u << SourceSampleBits) - 1u, 255u));
    const uint16_t t = static_cast<uint16_t>((1u << TargetSampleBits) - 1u);
    // Each loop runs in the direction that reads every entry before overwriting it.
    if (s < t) {
      for (int i = t; i >= 0; --i) entries[i] = entries[MulDivWord(static_cast<uint16_t>(i), s, t)];
    } else if (s > t) {
      for (int i = 0; i <= t; ++i) entries[i] = entries[MulDivWord(static_cast<uint16_t>(i), s, t)];
    }
    if (s != t) n = t + 1u;
  }
  return TPalette(entries.begin(), entries.begin() + n);
}

TPalette TColorManager::BuildGrayPalette(bool MinimumIsWhite) const {
  const unsigned bits = std::min(TargetSampleBits * TargetSampleCount, 8);
  const unsigned n = 1u << bits;
  const unsigned step = 255 / (n - 1);
  const bool gamma = TargetFlags.Contains(cfGamma);
  TPalette palette(n);
  for (unsigned i = 0; i < n; ++i) {
    const unsigned level = i * step;
    const uint8_t grey = gamma ? GammaLookup[level] : static_cast<uint8_t>(level);
    palette[MinimumIsWhite ? n - 1 - i : i] = TPaletteEntry{grey, grey, grey, 0};
  }
  return palette;
}

void TColorManager::ConfigureYCbCr(std::span<const Single> weights, uint8_t horizontal, uint8_t vertical) {
  std::copy_n(weights.begin(), std::min<size_t>(weights.size(), LumaWeights.size()), LumaWeights.begin());
  if (!IsValidSubsampling(horizontal) || !IsValidSubsampling(vertical)) RaiseColorError(kInvalidSubsampling);
  if (horizontal < vertical) RaiseColorError(kSubsamplingOrder);
  HorizontalSubsampling = horizontal;
  VerticalSubsampling = vertical;
}
