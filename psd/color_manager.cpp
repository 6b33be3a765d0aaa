/*
 * Converts pixel rows between colour models and sample depths. Setters validate and store the
 * source and target settings, marking SettingsChanged only on a real change; ConvertPixelRow then
 * lets ChooseRowConverter pick a member-function row converter once per change and calls it for
 * each row. ConfigureGamma fills GammaLookup, which the Sample helpers read when they map one
 * sample value to another.
 */
#include "psd/color_manager.h"

#include <cmath>

#include "psd/row_convert_detail.h"

namespace {

constexpr const char* InvalidDepth = "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
constexpr const char* PaletteMismatchMessage =
    "Conversion between indexed and non-indexed pixel formats is not supported.";
constexpr const char* NoConverterMessage = "Color conversion failed. Could not find a proper method.";

// Gray with alpha counts as a palette source but not as a palette target, so Indexed to GrayAlpha,
// for instance, is refused as a mismatch.
bool IsPaletteSource(TColorModel m) { return m == cmIndexed || m == cmGray || m == cmGrayAlpha; }
bool IsPaletteTarget(TColorModel m) { return m == cmIndexed || m == cmGray; }
bool IsAlphaModel(TColorModel m) { return m == cmGrayAlpha || m == cmRGBA || m == cmBGRA; }

void SetAlpha(TConversionFlags& flags, TColorModel model) {
  if (IsAlphaModel(model))
    flags.Include(cfAlpha);
  else
    flags.Exclude(cfAlpha);
}

// Stores value into field, marking a change only when the value really differs.
template <class T>
void Assign(T& field, T value, bool& changed) {
  // Setting the same value again leaves SettingsChanged as it was, so the converter is not chosen
  // again; only ChooseRowConverter clears the flag.
  if (field != value) {
    field = value;
    changed = true;
  }
}

// Packed rows tile a byte only with fields of 1, 2, 4 or 8 bits; the pairs that would
// need other packed depths find no converter.
bool IsPackedDepth(unsigned bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }
bool IsByteOrWord(unsigned bits) { return bits == 8 || bits == 16; }

TColorManager::TRowConverter IndexedConverter(unsigned sourceBits, unsigned targetBits) {
  const bool wideSource = sourceBits == 16;
  const bool wideTarget = targetBits == 16;
  // Traced: 16 to 16 widens both; 16 to 4 packs; 8 to 4 repacks; 16 to 12 and 3 to 8 give none.
  if (wideSource && wideTarget) return &TColorManager::RowWideToWide;
  if (wideSource) return IsPackedDepth(targetBits) ? &TColorManager::RowWideToPacked : nullptr;
  if (wideTarget) return IsPackedDepth(sourceBits) ? &TColorManager::RowPackedToWide : nullptr;
  return IsPackedDepth(sourceBits) && IsPackedDepth(targetBits) ? &TColorManager::RowRepackSamples : nullptr;
}

TColorManager::TRowConverter GrayConverter(unsigned sourceBits, unsigned targetBits) {
  // 4 to 2 repacks; with a 16-bit side both must be at least 8, so 8 to 16 and 12 to 16 use
  // RowGray while 4 to 16 gives none.
  if (sourceBits != 16 && targetBits != 16)
    return IsPackedDepth(sourceBits) && IsPackedDepth(targetBits) ? &TColorManager::RowRepackSamples : nullptr;
  return sourceBits >= 8 && targetBits >= 8 ? &TColorManager::RowGray : nullptr;
}

}  // namespace

TColorManager::TColorManager() { ConfigureGamma(1.0f, 2.2f); }

void TColorManager::RaiseColorError(const std::string& message) { throw EColorConversionError(message); }

void TColorManager::SetSourceSampleBits(uint8_t value) {
  // Any depth from 1 to 16 passes here; whether the pair converts is settled later by
  // ChooseRowConverter.
  if (value == 0 || value > 16) RaiseColorError(InvalidDepth);
  Assign(SourceSampleBits, value, SettingsChanged);
}

void TColorManager::SetTargetSampleBits(uint8_t value) {
  if (value == 0 || value > 16) RaiseColorError(InvalidDepth);
  Assign(TargetSampleBits, value, SettingsChanged);
}

void TColorManager::SetSourceSampleCount(uint8_t value) {
  if (value == 0 || value > 4) RaiseColorError(InvalidSampleCountMessage);
  Assign(SourceSampleCount, value, SettingsChanged);
}

void TColorManager::SetTargetSampleCount(uint8_t value) {
  if (value == 0 || value > 4) RaiseColorError(InvalidSampleCountMessage);
  Assign(TargetSampleCount, value, SettingsChanged);
}

void TColorManager::SetSourceModel(TColorModel value) { Assign(SourceModel, value, SettingsChanged); }

void TColorManager::SetTargetModel(TColorModel value) { Assign(TargetModel, value, SettingsChanged); }

void TColorManager::ConfigureGamma(Single imageGamma, Single screenGamma) {
  // Zero or negative gammas fall back to 1.0 and 2.2.
  ImageGamma = imageGamma > 0.0f ? imageGamma : 1.0f;
  ScreenGamma = screenGamma > 0.0f ? screenGamma : 2.2f;
  const Extended exact = 1.0L / (static_cast<Extended>(ImageGamma) * ScreenGamma);
  // Gammas near the smallest floats give an exponent beyond the single range.
  if (exact > FLT_MAX) throw EOverflow(msg::Overflow);
  const Single exponent = static_cast<Single>(exact);
  // The table reads the sample depths as they stand at this call; 8 bits or more index 0 to 255,
  // and 4 bits index 0 to 15.
  const unsigned inMax = SourceSampleBits >= 8 ? 255u : (1u << SourceSampleBits) - 1u;
  const unsigned outMax = TargetSampleBits >= 8 ? 255u : (1u << TargetSampleBits) - 1u;
  GammaLookup[0] = 0;
  for (unsigned i = 1; i <= inMax; ++i) {
    const Extended level = std::pow(static_cast<Extended>(i) / inMax, static_cast<Extended>(exponent));
    // With gammas 1.0 and 2.2 the exponent is about 0.4545, so at 255 levels entry 128 is
    // round(255 * (128/255)^0.4545) = 186.
    GammaLookup[i] = static_cast<uint8_t>(Round(level * outMax));
  }
}

TPixelDepth TColorManager::PixelFormatFor(int side) const {
  // Side 0 is the source; any other value means the target.
  const unsigned bits = side == 0 ? SourceSampleBits : TargetSampleBits;
  const unsigned count = side == 0 ? SourceSampleCount : TargetSampleCount;
  // Traced: one sample of 1 bit is pd1Bit, 2 to 4 bits pd4Bit, 5 to 7 custom, more pd8Bit; three
  // samples of up to 5 bits are pd15Bit; two samples are always custom.
  switch (count) {
    case 1:
      if (bits == 1) return pd1Bit;
      if (bits <= 4) return pd4Bit;
      if (bits <= 7) return pdCustom;
      return pd8Bit;
    case 3: return bits <= 5 ? pd15Bit : pd24Bit;
    case 4: return bits <= 7 ? pdCustom : pd32Bit;
    default: return pdCustom;
  }
}

void TColorManager::ConvertPixelRow(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask) {
  if (SettingsChanged) ChooseRowConverter();
  // RaiseColorError always throws, so the call below runs only with a chosen converter.
  if (RowConverter == nullptr) RaiseColorError(NoConverterMessage);
  (this->*RowConverter)(source, target, count, mask);
}

TColorManager::TRowConverter TColorManager::ByTargetOrder(TRowConverter toRgb, TRowConverter toBgr) const {
  switch (TargetModel) {
    case cmRGB:
    case cmRGBA: return toRgb;
    case cmBGR:
    case cmBGRA: return toBgr;
    // A target outside the RGB and BGR orders gets no converter.
    default: return nullptr;
  }
}

void TColorManager::ChooseRowConverter() {
  // Clearing first, and clearing SettingsChanged only at the end, means an unsupported pair leaves
  // no stale converter, and a raise here repeats on the next call.
  RowConverter = nullptr;
  if (IsPaletteSource(SourceModel) != IsPaletteTarget(TargetModel)) RaiseColorError(PaletteMismatchMessage);
  SetAlpha(SourceFlags, SourceModel);
  SetAlpha(TargetFlags, TargetModel);

  switch (SourceModel) {
    case cmIndexed: RowConverter = IndexedConverter(SourceSampleBits, TargetSampleBits); break;
    case cmGray: RowConverter = GrayConverter(SourceSampleBits, TargetSampleBits); break;
    case cmGrayAlpha:
      // Gray with alpha converts only between 8- and 16-bit samples, for example 8 to 16; 4 to 8
      // gives none.
      if (IsByteOrWord(SourceSampleBits) && IsByteOrWord(TargetSampleBits)) RowConverter = &TColorManager::RowGray;
      break;
    case cmRGB:
    case cmRGBA: RowConverter = ByTargetOrder(&TColorManager::RowRgbToRgb, &TColorManager::RowRgbToBgr); break;
    case cmBGR:
    case cmBGRA: RowConverter = ByTargetOrder(&TColorManager::RowBgrToRgb, &TColorManager::RowBgrToBgr); break;
    case cmCMYK: RowConverter = ByTargetOrder(&TColorManager::RowCmykToRgb, &TColorManager::RowCmykToBgr); break;
    case cmLab: RowConverter = ByTargetOrder(&TColorManager::RowLabToRgb, &TColorManager::RowLabToBgr); break;
    case cmYCbCr:
      // The YCbCr tables are rebuilt whenever one of these two models is chosen.
      BuildYCbCrTables();
      RowConverter = ByTargetOrder(&TColorManager::RowYCbCrToRgb, &TColorManager::RowYCbCrToBgr);
      break;
    case cmPhotoYCC:
      BuildYCbCrTables();
      RowConverter = ByTargetOrder(&TColorManager::RowPhotoYccToRgb, &TColorManager::RowPhotoYccToBgr);
      break;
    case cmUnknown:
    // These leave no converter, so ConvertPixelRow raises NoConverterMessage.
    case cmCMY:
    default: break;
  }
  SettingsChanged = false;
}

uint16_t TColorManager::SampleAsIs8(uint16_t value) const { return value & 0xFF; }

uint16_t TColorManager::SampleAsIs16(uint16_t value) const { return value; }

// Only the low byte indexes the table.
uint16_t TColorManager::SampleGamma8(uint16_t value) const { return GammaLookup[value & 0xFF]; }

// Scales the 16-bit range onto 8 bits: 0 stays 0 and 65535 becomes 255.
uint16_t TColorManager::SampleScale16To8(uint16_t value) const { return MulDivWord(value, 255, 65535); }

uint16_t TColorManager::SampleScaleGamma16To8(uint16_t value) const {
  return GammaLookup[MulDivWord(value, 255, 65535)];
}

uint16_t TColorManager::SampleSwapScaleGamma16To8(uint16_t value) const {
  return SampleScaleGamma16To8(rowconv::SwapBytes16(value));
}

uint16_t TColorManager::SampleSwapScale16To8(uint16_t value) const {
  return SampleScale16To8(rowconv::SwapBytes16(value));
}

uint16_t TColorManager::SampleSwap16(uint16_t value) const { return rowconv::SwapBytes16(value); }
