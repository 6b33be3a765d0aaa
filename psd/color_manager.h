#pragma once
// TColorManager: turns rows of samples in one colour description (model, bits per
// sample, samples per pixel, flags) into rows of another. Each graphic reader owns one.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/numeric.h"

VANTRELL_EXCEPTION(EColorConversionError, Exception);

// The error of a sample count that the colour model cannot have, raised by the
// manager and by a reader whose document has too few channels for its model.
inline constexpr const char* InvalidSampleCountMessage =
    "Sample count per pixel does not correspond to the given color scheme.";

enum TColorModel : uint8_t {
  cmUnknown,
  cmIndexed,    // one palette index
  cmGray,       // one grey level
  cmGrayAlpha,  // grey, alpha
  cmRGB,        // red, green, blue
  cmRGBA,       // red, green, blue, alpha
  cmBGR,        // blue, green, red: the order of a pd24Bit bitmap
  cmBGRA,       // blue, green, red, alpha: the order of a pd32Bit bitmap
  cmCMY,
  cmCMYK,
  cmLab,    // CIE L*, a*, b*
  cmYCbCr,  // luminance, blue-difference, red-difference chroma
  cmPhotoYCC,
};

enum TConversionFlag : uint8_t {
  cfAlpha,               // pixels of this side carry an alpha sample (kept by the manager)
  cfGamma,               // target: colour samples pass through GammaLookup
  cfSwapBytes,           // source: 16-bit samples are stored high byte first
  cfLabLightnessScaled,  // source: Lab lightness stored as 0..255 for 0..100
  cfLabChromaBiased,     // source: Lab a* and b* stored with a bias of 128
};

// A set of TConversionFlag held in one byte.
class TConversionFlags {
 public:
  constexpr TConversionFlags() = default;
  constexpr TConversionFlags(std::initializer_list<TConversionFlag> flags) {
    for (TConversionFlag f : flags) Include(f);
  }
  constexpr bool Contains(TConversionFlag f) const { return (bits_ & Bit(f)) != 0; }
  constexpr void Include(TConversionFlag f) { bits_ = static_cast<uint8_t>(bits_ | Bit(f)); }
  constexpr void Exclude(TConversionFlag f) { bits_ = static_cast<uint8_t>(bits_ & ~Bit(f)); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint8_t Bits() const { return bits_; }
  friend constexpr bool operator==(TConversionFlags, TConversionFlags) = default;

 private:
  static constexpr uint8_t Bit(TConversionFlag f) { return static_cast<uint8_t>(1u << f); }
  uint8_t bits_ = 0;
};

// Colour-table layouts read by BuildColorPalette.
enum TPaletteLayout : uint8_t {
  plInterleaved8,      // one buffer, 3 bytes an entry
  plInterleaved8Pad,   // one buffer, 3 bytes and a skipped byte an entry
  plPlanar8,           // red, green and blue planes of bytes
  plPlanar8Pad,        // as plPlanar8
  plInterleaved16,     // one buffer, 3 words an entry
  plInterleaved16Pad,  // one buffer, 3 words and a skipped word an entry
  plPlanar16,          // red, green and blue planes of words
  plPlanar16Pad,       // as plPlanar16
};

// Negative values give 0, values above 255 give 255.
constexpr uint8_t SaturateToByte(int32_t value) {
  return value < 0 ? 0 : value > 255 ? 255 : static_cast<uint8_t>(value);
}

// (a * b) div c with a 32-bit product, truncated. The caller keeps c above 0 and
// the quotient within 16 bits.
constexpr uint16_t MulDivWord(uint16_t a, uint16_t b, uint16_t c) {
  return static_cast<uint16_t>(static_cast<uint32_t>(a) * b / c);
}

// The source of a row: one pointer to interleaved pixels, or one pointer per plane.
using TSourcePointers = std::span<const uint8_t* const>;

class TColorManager {
 public:
  // Converts count pixels; see ConvertPixelRow for the pointer and mask contract.
  using TRowConverter = void (TColorManager::*)(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  // One sample of up to 16 bits in, one out (0..255 for the kinds that produce bytes).
  using TSampleConverter = uint16_t (TColorManager::*)(uint16_t value) const;

  TColorManager();

  // 1..16; anything else raises "Color depth is invalid. ...".
  void SetSourceSampleBits(uint8_t value);
  void SetTargetSampleBits(uint8_t value);
  // 1..4; anything else raises "Sample count per pixel does not correspond ...".
  void SetSourceSampleCount(uint8_t value);
  void SetTargetSampleCount(uint8_t value);
  void SetSourceModel(TColorModel value);
  void SetTargetModel(TColorModel value);

  // Stores the gammas (non-positive values fall back to 1.0 and 2.2) and rebuilds
  // GammaLookup for the sample bits in force.
  void ConfigureGamma(Single imageGamma, Single screenGamma);

  // Bitmap depth for the source (side 0) or the target (any other side).
  TPixelDepth PixelFormatFor(int side) const;

  // Converts one row. source holds one pointer (interleaved pixels) or one per plane
  // in the order of the source model, alpha last; target receives count interleaved
  // pixels in the order of the target model (16-bit samples little-endian). Pixel i
  // is converted only when bit 7 - (i mod 8) of mask is set; the source holds the
  // selected pixels only, unselected target pixels keep their contents. The source
  // pointers are not changed.
  void ConvertPixelRow(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);

  // Palettes for the settings in force (sample bits, target sample count, flags,
  // GammaLookup); the caller owns the result.
  TPalette BuildColorPalette(TSourcePointers source, TPaletteLayout layout, uint32_t count, bool BlueFirst) const;
  TPalette BuildGrayPalette(bool MinimumIsWhite) const;

  // Luminance weights of red, green and blue (a shorter list keeps the later weights)
  // and chroma subsampling (1, 2 or 4; vertical not above horizontal).
  void ConfigureYCbCr(std::span<const Single> weights, uint8_t horizontal, uint8_t vertical);

  [[noreturn]] static void RaiseColorError(const std::string& message);

  // Sample converters.
  uint16_t SampleAsIs8(uint16_t value) const;
  uint16_t SampleAsIs16(uint16_t value) const;
  uint16_t SampleGamma8(uint16_t value) const;
  uint16_t SampleScale16To8(uint16_t value) const;
  uint16_t SampleScaleGamma16To8(uint16_t value) const;
  uint16_t SampleSwapScaleGamma16To8(uint16_t value) const;
  uint16_t SampleSwapScale16To8(uint16_t value) const;
  uint16_t SampleSwap16(uint16_t value) const;

  // Row converters, called through ConvertPixelRow. They serve 8 and 16 bits a
  // sample on each side and write nothing for other depths.
  void RowRgbToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowRgbToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowBgrToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowBgrToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  // CMYK: four planes, or interleaved C, M, Y, K from the first pointer.
  void RowCmykToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowCmykToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  // CIE L*a*b*: three planes, or interleaved L, a, b from a single pointer.
  void RowLabToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowLabToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  // Grey levels and palette indices from the first pointer, without alpha at the
  // target: grey at 8 or 16 bits (a source alpha is dropped), indices and grey levels
  // packed at 1, 2, 4 or 8 bits, and 16-bit indices.
  void RowGray(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowRepackSamples(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowWideToWide(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowWideToPacked(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowPackedToWide(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  // Luminance and two chroma samples, three planes or interleaved from a single
  // pointer; the chroma is not subsampled.
  void RowYCbCrToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowYCbCrToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowPhotoYccToBgr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);
  void RowPhotoYccToRgb(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask);

  // Read access to the settings.
  bool GetSettingsChanged() const { return SettingsChanged; }
  uint8_t GetSourceSampleBits() const { return SourceSampleBits; }
  uint8_t GetTargetSampleBits() const { return TargetSampleBits; }
  uint8_t GetSourceSampleCount() const { return SourceSampleCount; }
  uint8_t GetTargetSampleCount() const { return TargetSampleCount; }
  Single GetImageGamma() const { return ImageGamma; }
  Single GetScreenGamma() const { return ScreenGamma; }
  const std::array<uint8_t, 256>& GetGammaLookup() const { return GammaLookup; }
  const std::array<Single, 3>& GetLumaWeights() const { return LumaWeights; }
  uint8_t GetHorizontalSubsampling() const { return HorizontalSubsampling; }
  uint8_t GetVerticalSubsampling() const { return VerticalSubsampling; }
  TColorModel GetSourceModel() const { return SourceModel; }
  TColorModel GetTargetModel() const { return TargetModel; }
  TRowConverter GetRowConverter() const { return RowConverter; }
  const std::vector<int32_t>& GetCrToRed() const { return CrToRed; }
  const std::vector<int32_t>& GetCbToBlue() const { return CbToBlue; }
  const std::vector<int32_t>& GetCrToGreen() const { return CrToGreen; }
  const std::vector<int32_t>& GetCbToGreen() const { return CbToGreen; }

 private:
  void ChooseRowConverter();
  // The converter of the pair whose target is RGB(A) or BGR(A); none for other targets.
  TRowConverter ByTargetOrder(TRowConverter toRgb, TRowConverter toBgr) const;
  // The shared body of the RGB and BGR converters; reverse exchanges channels 0 and 2.
  void ConvertChannelTriples(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask, bool reverse) const;
  // The shared bodies of the CMYK and Lab converters; toRgb stores red first.
  void ConvertCmyk(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask, bool toRgb) const;
  void ConvertLab(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask, bool toRgb) const;
  // Fills the four chroma tables from LumaWeights for the source model; a green
  // weight of 0, or weights whose factors leave a sane range, are refused.
  void BuildYCbCrTables();
  // The shared body of the YCbCr and PhotoYCC converters.
  void ConvertYCbCr(TSourcePointers source, uint8_t* target, uint32_t count, uint8_t mask, bool toRgb,
                    bool photoYcc) const;

  bool SettingsChanged = true;
  uint8_t SourceSampleBits = 8;
  uint8_t TargetSampleBits = 8;
  uint8_t SourceSampleCount = 3;
  uint8_t TargetSampleCount = 3;
  Single ImageGamma = 1.0f;
  Single ScreenGamma = 2.2f;
  std::array<uint8_t, 256> GammaLookup{};
  std::array<Single, 3> LumaWeights{0.299f, 0.587f, 0.114f};
  uint8_t HorizontalSubsampling = 1;
  uint8_t VerticalSubsampling = 1;
  // 256 entries each once built for a YCbCr or PhotoYCC source.
  std::vector<int32_t> CrToRed;
  std::vector<int32_t> CbToBlue;
  std::vector<int32_t> CrToGreen;
  std::vector<int32_t> CbToGreen;
  // The factors behind the tables, which the 16-bit YCbCr decoding applies directly.
  struct TYCbCrFactors {
    Single CrToRed = 0;
    Single CbToBlue = 0;
    Single CrToGreen = 0;
    Single CbToGreen = 0;
  } YCbCrFactors;
  TColorModel SourceModel = cmRGB;
  TColorModel TargetModel = cmBGR;
  TRowConverter RowConverter = nullptr;

 public:
  TConversionFlags SourceFlags;
  TConversionFlags TargetFlags;
};
