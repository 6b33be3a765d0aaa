// Row converters from luminance and chroma (YCbCr, and PhotoYCC with its own chroma
// centres) to RGB or BGR. The byte paths add table entries to the luminance, so no
// floating point runs per pixel; only 16-bit to 16-bit decodes in floating point.

#include <cmath>
#include <new>

#include "platform/exceptions.h"
#include "psd/color_manager.h"
#include "psd/row_convert_detail.h"

namespace {

using namespace rowconv;

constexpr const char* GreenWeightZero = "Luminance weights are invalid: the weight of green must not be 0.";
constexpr const char* WeightsOutOfRange = "Luminance weights are invalid: they give chroma factors out of range.";

// Far beyond any real weights, yet small enough that table entries and their sums
// with a luminance stay well inside 32 bits.
constexpr Extended MaxChromaFactor = 1 << 20;

// Stores an extended factor as a single, refusing what is not finite or out of range.
Single ChromaFactor(Extended value) {
  if (!(std::fabs(value) <= MaxChromaFactor)) TColorManager::RaiseColorError(WeightsOutOfRange);
  return static_cast<Single>(value);
}

// The 16-bit chroma centre of YCbCr: 128 at 8 bits, widened by 257.
constexpr int32_t WideYCbCrCentre = 128 * 257;

uint16_t ClampToWord(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); }

struct ChromaTables {
  const int32_t* crToRed;
  const int32_t* cbToBlue;
  const int32_t* crToGreen;
  const int32_t* cbToGreen;
};

struct WideFactors {
  Extended crToRed, cbToBlue, crToGreen, cbToGreen;
};

struct YccRow : TripleLayout {  // source: Y, Cb, Cr
  ChromaTables tables;
  WideFactors factors;  // 16-bit YCbCr only
};

struct Color {
  uint16_t blue, green, red;
};

// Bytes through the tables, saturated to 0..255.
inline Color FromTables(unsigned y, unsigned cb, unsigned cr, const ChromaTables& t) {
  const int32_t luma = static_cast<int32_t>(y);
  return {SaturateToByte(luma + t.cbToBlue[cb]), SaturateToByte(luma + t.cbToGreen[cb] + t.crToGreen[cr]),
          SaturateToByte(luma + t.crToRed[cr])};
}

// The fixed PhotoYCC decoding of 16-bit samples: luminance scaled by 1.3584, chroma
// centred on 156 and 137 widened by 257.
inline Color PhotoYccWide(uint16_t y, uint16_t c1, uint16_t c2) {
  const Single yf = static_cast<Single>(y * 1.3584L);
  const Single c1c = static_cast<Single>(c1 - 40092);
  const Single c2c = static_cast<Single>(c2 - 35209);
  const Extended blue = 2.2179L * c1c + yf;
  const Extended green = (yf - 0.9271435L * c2c) - 0.4302726L * c1c;
  const Extended red = 1.8215L * c2c + yf;
  return {ClampToWord(Round(blue)), ClampToWord(Round(green)), ClampToWord(Round(red))};
}

// 16-bit YCbCr decoded with the factors of the tables, around the widened centre,
// rounded once.
inline Color YCbCrWide(uint16_t y, uint16_t cb, uint16_t cr, const WideFactors& f) {
  const Extended luma = y;
  const Extended cbc = static_cast<int32_t>(cb) - WideYCbCrCentre;
  const Extended crc = static_cast<int32_t>(cr) - WideYCbCrCentre;
  const Extended blue = luma + f.cbToBlue * cbc;
  const Extended green = (luma - f.cbToGreen * cbc) - f.crToGreen * crc;
  const Extended red = luma + f.crToRed * crc;
  return {ClampToWord(Round(blue)), ClampToWord(Round(green)), ClampToWord(Round(red))};
}

template <int SourceBits, int TargetBits, bool Swap, bool PhotoYcc, bool AllSelected>
void ConvertYccRow(const YccRow& row, uint8_t* target, uint32_t count, uint8_t mask) {
  const uint8_t* py = row.source.sample[0];
  const uint8_t* pcb = row.source.sample[1];
  const uint8_t* pcr = row.source.sample[2];
  const size_t step = row.source.step;
  const ColorOffsets out = row.out;
  ForEachPixel<AllSelected>(target, row.targetStep, count, mask, [&](uint8_t* t) {
    const uint16_t y = LoadSample<SourceBits, Swap>(py);
    const uint16_t cb = LoadSample<SourceBits, Swap>(pcb);
    const uint16_t cr = LoadSample<SourceBits, Swap>(pcr);
    Color c;
    if constexpr (SourceBits == 16 && TargetBits == 16) {
      c = PhotoYcc ? PhotoYccWide(y, cb, cr) : YCbCrWide(y, cb, cr, row.factors);
    } else if constexpr (SourceBits == 16) {
      c = FromTables(Narrow16To8(y), Narrow16To8(cb), Narrow16To8(cr), row.tables);
    } else {
      c = FromTables(y, cb, cr, row.tables);
      if constexpr (TargetBits == 16) c = {Widen8To16(c.blue), Widen8To16(c.green), Widen8To16(c.red)};
    }
    StoreSample<TargetBits>(t + out.blue, c.blue);
    StoreSample<TargetBits>(t + out.green, c.green);
    StoreSample<TargetBits>(t + out.red, c.red);
    py += step;
    pcb += step;
    pcr += step;
  });
}

}  // namespace

void TColorManager::BuildYCbCrTables() {
  const Extended wr = LumaWeights[0];
  const Extended wg = LumaWeights[1];
  const Extended wb = LumaWeights[2];
  if (wg == 0) RaiseColorError(GreenWeightZero);
  TYCbCrFactors f;
  f.CrToRed = ChromaFactor(2 - 2 * wr);
  f.CrToGreen = ChromaFactor(wr * f.CrToRed / wg);
  f.CbToBlue = ChromaFactor(2 - 2 * wb);
  f.CbToGreen = ChromaFactor(wb * f.CbToBlue / wg);

  WithPlatformOutOfMemory([&] {
    CrToRed.resize(256);
    CbToBlue.resize(256);
    CrToGreen.resize(256);
    CbToGreen.resize(256);
  });
  const int crCentre = SourceModel == cmYCbCr ? 128 : 137;
  const int cbCentre = SourceModel == cmYCbCr ? 128 : 156;
  for (int i = 0; i < 256; ++i) {
    const Extended cr = i - crCentre;
    const Extended cb = i - cbCentre;
    CrToRed[i] = static_cast<int32_t>(Round(f.CrToRed * cr));
    CbToBlue[i] = static_cast<int32_t>(Round(f.CbToBlue * cb));
    CrToGreen[i] = -static_cast<int32_t>(Round(f.CrToGreen * cr));
    CbToGreen[i] = -static_cast<int32_t>(Round(f.CbToGreen * cb));
  }
  YCbCrFactors = f;
}

void TColorManager::ConvertYCbCr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask, bool toRgb,
                                 bool photoYcc) const {
  // Tables that were never built leave nothing to convert with.
  if (CrToRed.size() != 256) return;
  const unsigned sourceBits = SourceSampleBits;
  const unsigned targetBits = TargetSampleBits;
  YccRow row{};
  if (!LocateTripleLayout(source, sourceBits, targetBits, TargetFlags.Contains(cfAlpha), toRgb, row)) return;
  row.tables = {CrToRed.data(), CbToBlue.data(), CrToGreen.data(), CbToGreen.data()};
  row.factors = {YCbCrFactors.CrToRed, YCbCrFactors.CbToBlue, YCbCrFactors.CrToGreen, YCbCrFactors.CbToGreen};

  const bool swap = SourceFlags.Contains(cfSwapBytes);
  WithRowLayout(sourceBits, targetBits, swap, mask, [&]<int S, int T, bool Swap, bool All>() {
    WithFlag(S == 16 && T == 16 && photoYcc, [&](auto photo) {
      ConvertYccRow<S, T, Swap, photo && S == 16 && T == 16, All>(row, target, count, mask);
    });
  });
}

void TColorManager::RowYCbCrToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertYCbCr(source, target, count, mask, false, false);
}

void TColorManager::RowYCbCrToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertYCbCr(source, target, count, mask, true, false);
}

void TColorManager::RowPhotoYccToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertYCbCr(source, target, count, mask, false, true);
}

void TColorManager::RowPhotoYccToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  ConvertYCbCr(source, target, count, mask, true, true);
}
