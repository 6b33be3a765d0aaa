// Row converters from CMYK ink amounts and from CIE L*a*b* to RGB or BGR, 8 or 16
// bits a sample on each side. Neither family applies gamma.

#include "psd/color_manager.h"
#include "psd/row_convert_detail.h"

namespace {

using namespace rowconv;

// One colour sample from an ink amount x and the black k, both 0 for no ink. The
// 16-bit result is formed at 16 bits and only then narrowed.
template <int SourceBits, int TargetBits>
inline uint16_t CmykSample(uint16_t x, uint16_t k) {
  if constexpr (SourceBits == 8) {
    const uint8_t v = SaturateToByte(255 - (x - MulDivWord(x, k, 255) + k));
    return TargetBits == 8 ? v : Widen8To16(v);
  } else {
    // x + k - x * k / 65535 never exceeds 65535, since (65535 - x) * (65535 - k) >= 0.
    const auto t = static_cast<uint16_t>(x - MulDivWord(x, k, 65535) + k);
    if constexpr (TargetBits == 8)
      return SaturateToByte(255 - MulDivWord(t, 255, 65535));
    else
      return static_cast<uint16_t>(65535 - t);
  }
}

struct CmykRow {
  const uint8_t* ink[3];  // the inks of target samples 0, 1 and 2
  const uint8_t* black;
  size_t sourceStep;  // bytes from one source pixel to the next
  size_t targetStep;  // bytes from one target pixel to the next
};

template <int SourceBits, int TargetBits, bool Swap, bool AllSelected>
void ConvertCmykRow(const CmykRow& row, uint8_t* target, uint32_t count, uint8_t mask) {
  constexpr size_t OutBytes = Depth<TargetBits>::SampleBytes;
  const uint8_t* i0 = row.ink[0];
  const uint8_t* i1 = row.ink[1];
  const uint8_t* i2 = row.ink[2];
  const uint8_t* k = row.black;
  const size_t step = row.sourceStep;
  ForEachPixel<AllSelected>(target, row.targetStep, count, mask, [&](uint8_t* t) {
    const uint16_t black = LoadSample<SourceBits, Swap>(k);
    StoreSample<TargetBits>(t, CmykSample<SourceBits, TargetBits>(LoadSample<SourceBits, Swap>(i0), black));
    StoreSample<TargetBits>(t + OutBytes, CmykSample<SourceBits, TargetBits>(LoadSample<SourceBits, Swap>(i1), black));
    StoreSample<TargetBits>(t + 2 * OutBytes,
                            CmykSample<SourceBits, TargetBits>(LoadSample<SourceBits, Swap>(i2), black));
    i0 += step;
    i1 += step;
    i2 += step;
    k += step;
  });
}

// How stored Lab samples become L in 0..100 (nominally) and signed a and b. A 16-bit
// lightness is first brought to the byte range (65535 becomes 255); a 16-bit chroma
// keeps its high byte as the byte value, so the bias 32768 matches the byte bias 128.
struct LabDecoding {
  Extended lightnessDivisor;  // 2.55 for lightness stored as 0..255, else 1
  uint16_t chromaFlip;        // turns a signed chroma into a biased one: 0 when already biased
};

template <int SourceBits>
inline Extended LabLightness(uint16_t stored, const LabDecoding& d) {
  if constexpr (SourceBits == 8)
    return stored / d.lightnessDivisor;
  else
    return (stored / 257.0L) / d.lightnessDivisor;
}

template <int SourceBits>
inline Extended LabChroma(uint16_t stored, const LabDecoding& d) {
  const int biased = stored ^ d.chromaFlip;
  if constexpr (SourceBits == 8)
    return biased - 128;
  else
    return (biased - 32768) / 256.0L;
}

struct Bgr {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
};

// CIE L*a*b* to blue, green and red bytes, at extended precision throughout, without
// scaling to a reference white. Below the threshold the linear part of the curve
// applies. The results stay within +-10,000, so the rounded value fits an int32.
inline Bgr LabToBgr(Extended L, Extended a, Extended b) {
  const Extended fy = (L + 16) / 116;
  Extended X, Y, Z;
  if (L < 7.9996L) {
    Y = L / 903.3L;
    X = a / 3893.5L + Y;
    Z = Y - b / 1557.4L;
  } else {
    Extended t = a / 500 + fy;
    X = t * t * t;
    Y = fy * fy * fy;
    t = fy - b / 200;
    Z = t * t * t;
  }
  const Extended blue = ((0.099L * X - 0.198L * Y) + 1.099L * Z) * 255;
  const Extended green = ((-0.952L * X + 1.893L * Y) + 0.059L * Z) * 255;
  const Extended red = ((2.998L * X - 1.458L * Y) - 0.541L * Z) * 255;
  return {SaturateToByte(static_cast<int32_t>(Round(blue))), SaturateToByte(static_cast<int32_t>(Round(green))),
          SaturateToByte(static_cast<int32_t>(Round(red)))};
}

struct LabRow : TripleLayout {  // source: L, a, b
  LabDecoding decoding;
};

template <int SourceBits, int TargetBits, bool Swap, bool AllSelected>
void ConvertLabRow(const LabRow& row, uint8_t* target, uint32_t count, uint8_t mask) {
  const uint8_t* pl = row.source.sample[0];
  const uint8_t* pa = row.source.sample[1];
  const uint8_t* pb = row.source.sample[2];
  const size_t step = row.source.step;
  const ColorOffsets out = row.out;
  const LabDecoding d = row.decoding;
  ForEachPixel<AllSelected>(target, row.targetStep, count, mask, [&](uint8_t* t) {
    const Bgr c = LabToBgr(LabLightness<SourceBits>(LoadSample<SourceBits, Swap>(pl), d),
                           LabChroma<SourceBits>(LoadSample<SourceBits, Swap>(pa), d),
                           LabChroma<SourceBits>(LoadSample<SourceBits, Swap>(pb), d));
    StoreSample<TargetBits>(t + out.blue, TargetBits == 8 ? c.blue : Widen8To16(c.blue));
    StoreSample<TargetBits>(t + out.green, TargetBits == 8 ? c.green : Widen8To16(c.green));
    StoreSample<TargetBits>(t + out.red, TargetBits == 8 ? c.red : Widen8To16(c.red));
    pl += step;
    pa += step;
    pb += step;
  });
}

}  // namespace

void TColorManager::ConvertCmyk(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask,
                                bool toRgb) const {
  if (source.empty()) return;
  const unsigned sourceBits = SourceSampleBits;
  const unsigned targetBits = TargetSampleBits;
  const size_t inBytes = sourceBits / 8;
  const uint8_t* c;
  const uint8_t* m;
  const uint8_t* y;
  CmykRow row{};
  if (source.size() == 4) {
    c = source[0];
    m = source[1];
    y = source[2];
    row.black = source[3];
    row.sourceStep = inBytes;
  } else {
    c = source[0];
    m = c + inBytes;
    y = c + 2 * inBytes;
    row.black = c + 3 * inBytes;
    row.sourceStep = 4 * inBytes;
  }
  row.ink[0] = toRgb ? c : y;
  row.ink[1] = m;
  row.ink[2] = toRgb ? y : c;
  row.targetStep = (TargetFlags.Contains(cfAlpha) ? 4 : 3) * (targetBits / 8);

  const bool swap = SourceFlags.Contains(cfSwapBytes);
  WithRowLayout(sourceBits, targetBits, swap, mask, [&]<int S, int T, bool Swap, bool All>() {
    ConvertCmykRow<S, T, Swap, All>(row, target, count, mask);
  });
}

void TColorManager::ConvertLab(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask,
                               bool toRgb) const {
  const unsigned sourceBits = SourceSampleBits;
  const unsigned targetBits = TargetSampleBits;
  LabRow row{};
  if (!LocateTripleLayout(source, sourceBits, targetBits, TargetFlags.Contains(cfAlpha), toRgb, row)) return;
  row.decoding.lightnessDivisor = SourceFlags.Contains(cfLabLightnessScaled) ? 2.55L : 1.0L;
  const uint16_t signBit = sourceBits == 16 ? 0x8000 : 0x80;
  row.decoding.chromaFlip = SourceFlags.Contains(cfLabChromaBiased) ? 0 : signBit;

  const bool swap = SourceFlags.Contains(cfSwapBytes);
  WithRowLayout(sourceBits, targetBits, swap, mask,
                [&]<int S, int T, bool Swap, bool All>() { ConvertLabRow<S, T, Swap, All>(row, target, count, mask); });
}

void TColorManager::RowCmykToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertCmyk(source, target, count, mask, false);
}

void TColorManager::RowCmykToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertCmyk(source, target, count, mask, true);
}

void TColorManager::RowLabToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertLab(source, target, count, mask, false);
}

void TColorManager::RowLabToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertLab(source, target, count, mask, true);
}
