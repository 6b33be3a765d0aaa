// Palettes from colour tables and grey ramps, and the YCbCr settings.

#include <algorithm>
#include <array>

#include "psd/color_manager.h"

namespace {

constexpr const char* InvalidSubsampling = "Subsampling value is invalid. Allowed are 1, 2 and 4.";
constexpr const char* SubsamplingOrder = "Vertical subsampling value must be <= horizontal subsampling value.";

bool IsValidSubsampling(uint8_t value) { return value == 1 || value == 2 || value == 4; }

// Reads a word low byte first; a source stored high byte first is corrected later by the swapping
// sample converters that BuildColorPalette chooses.
uint16_t LoadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

TPalette TColorManager::BuildColorPalette(TSourcePointers source, TPaletteLayout layout, uint32_t count,
                                          bool BlueFirst) const {
  // Entries start zeroed, so any entry that no layout fills stays black, and the copy never holds
  // more than MaxPaletteEntries colours.
  std::array<TPaletteEntry, MaxPaletteEntries> entries{};
  uint32_t n = std::min<uint32_t>(count, MaxPaletteEntries);

  const bool gamma = TargetFlags.Contains(cfGamma);
  const bool swap = SourceFlags.Contains(cfSwapBytes);
  const TSampleConverter byByte = gamma ? &TColorManager::SampleGamma8 : &TColorManager::SampleAsIs8;
  // Word samples are narrowed to bytes, with byte swapping when the source is flagged and gamma
  // when the target is flagged.
  const TSampleConverter byWord =
      gamma ? (swap ? &TColorManager::SampleSwapScaleGamma16To8 : &TColorManager::SampleScaleGamma16To8)
            : (swap ? &TColorManager::SampleSwapScale16To8 : &TColorManager::SampleScale16To8);
  auto set = [&](uint32_t i, TSampleConverter convert, uint16_t red, uint16_t green, uint16_t blue) {
    entries[i].Red = static_cast<uint8_t>((this->*convert)(red));
    entries[i].Green = static_cast<uint8_t>((this->*convert)(green));
    entries[i].Blue = static_cast<uint8_t>((this->*convert)(blue));
  };
  // Lists too short for their layout leave the table black instead of being read past.
  auto interleaved = [&](size_t entryBytes, size_t sampleBytes, auto load, TSampleConverter convert) {
    if (source.empty()) return;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* p = source[0] + i * entryBytes;
      const uint16_t first = load(p), second = load(p + sampleBytes), third = load(p + 2 * sampleBytes);
      // With BlueFirst, the first stored sample becomes blue and the third becomes red.
      if (BlueFirst)
        set(i, convert, third, second, first);
      else
        set(i, convert, first, second, third);
    }
  };
  auto planar = [&](size_t sampleBytes, auto load, TSampleConverter convert) {
    // A planar table needs separate red, green and blue pointers; pad layouts read the planes the
    // same way.
    if (source.size() < 3) return;
    for (uint32_t i = 0; i < n; ++i)
      set(i, convert, load(source[0] + i * sampleBytes), load(source[1] + i * sampleBytes),
          load(source[2] + i * sampleBytes));
  };
  const auto loadByte = [](const uint8_t* p) { return static_cast<uint16_t>(*p); };

  switch (layout) {
    case plInterleaved8: interleaved(3, 1, loadByte, byByte); break;
    case plInterleaved8Pad: interleaved(4, 1, loadByte, byByte); break;
    case plPlanar8:
    case plPlanar8Pad: planar(1, loadByte, byByte); break;
    case plInterleaved16: interleaved(6, 2, LoadWord, byWord); break;
    case plInterleaved16Pad: interleaved(8, 2, LoadWord, byWord); break;
    case plPlanar16:
    case plPlanar16Pad: planar(2, LoadWord, byWord); break;
    default: break;
  }

  // Match the index rescaling of the indexed row converters. A table holds at most
  // 256 colours, so a wider source index range is read as the table's own.
  if (TargetSampleBits <= 8) {
    // Example: 4-bit source indices against an 8-bit target give s = 15 and t = 255. Target entry
    // 255 then takes entry 15, and entry 17 takes entry 1.
    const uint16_t s = static_cast<uint16_t>(std::min((1u << SourceSampleBits) - 1u, 255u));
    const uint16_t t = static_cast<uint16_t>((1u << TargetSampleBits) - 1u);
    // Each loop runs in the direction that reads every entry before overwriting it.
    if (s < t) {
      for (int i = t; i >= 0; --i) entries[i] = entries[MulDivWord(static_cast<uint16_t>(i), s, t)];
    } else if (s > t) {
      // Example: with s = 255 and t = 1, entry 1 takes entry 255 and entry 0 keeps its own colour.
      for (int i = 0; i <= t; ++i) entries[i] = entries[MulDivWord(static_cast<uint16_t>(i), s, t)];
    }
    // After a rescale the palette has exactly t + 1 entries, whatever count was given.
    if (s != t) n = t + 1u;
  }
  return TPalette(entries.begin(), entries.begin() + n);
}

TPalette TColorManager::BuildGrayPalette(bool MinimumIsWhite) const {
  // Example: 4 bits in total give 16 entries 17 apart (0, 17, ..., 255). Depths above 8 bits are
  // capped at 256 entries.
  const unsigned bits = std::min(TargetSampleBits * TargetSampleCount, 8);
  const unsigned n = 1u << bits;
  const unsigned step = 255 / (n - 1);
  const bool gamma = TargetFlags.Contains(cfGamma);
  TPalette palette(n);
  for (unsigned i = 0; i < n; ++i) {
    const unsigned level = i * step;
    const uint8_t grey = gamma ? GammaLookup[level] : static_cast<uint8_t>(level);
    // MinimumIsWhite reverses the ramp so that index 0 holds the brightest level.
    palette[MinimumIsWhite ? n - 1 - i : i] = TPaletteEntry{grey, grey, grey, 0};
  }
  return palette;
}

void TColorManager::ConfigureYCbCr(std::span<const Single> weights, uint8_t horizontal, uint8_t vertical) {
  // The weights are stored before the subsampling checks, so they stay changed even when those
  // checks raise an error.
  std::copy_n(weights.begin(), std::min<size_t>(weights.size(), LumaWeights.size()), LumaWeights.begin());
  if (!IsValidSubsampling(horizontal) || !IsValidSubsampling(vertical)) RaiseColorError(InvalidSubsampling);
  // Neither subsampling value is stored unless both pass, which keeps the vertical value at or
  // below the horizontal one.
  if (horizontal < vertical) RaiseColorError(SubsamplingOrder);
  HorizontalSubsampling = horizontal;
  VerticalSubsampling = vertical;
}
