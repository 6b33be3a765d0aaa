#pragma once
// TJqGraexGraphic: the base class of the image readers, a bitmap that owns a
// colour manager and the properties of the last header it read. Also the
// header record TImageProperties and the byte-order helpers of the readers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/format.h"
#include "platform/numeric.h"
#include "psd/color_manager.h"

class TStream;

// Members of TImageFlags, by bit position.
enum TImageFlag : uint8_t {
  ifBigEndian = 1,    // multi-byte samples are stored most significant byte first
  ifWhiteIsZero = 2,  // the lowest sample value is white
};

// A set of TImageFlag held in one byte.
class TImageFlags {
 public:
  constexpr TImageFlags() = default;
  constexpr TImageFlags(std::initializer_list<TImageFlag> flags) {
    for (TImageFlag f : flags) Include(f);
  }
  constexpr bool Contains(TImageFlag f) const { return (bits_ & Bit(f)) != 0; }
  constexpr void Include(TImageFlag f) { bits_ = static_cast<uint8_t>(bits_ | Bit(f)); }
  constexpr void Exclude(TImageFlag f) { bits_ = static_cast<uint8_t>(bits_ & ~Bit(f)); }
  constexpr uint8_t Bits() const { return bits_; }
  friend constexpr bool operator==(TImageFlags, TImageFlags) = default;

 private:
  static constexpr uint8_t Bit(TImageFlag f) { return static_cast<uint8_t>(1u << f); }
  uint8_t bits_ = 0;
};

enum TCompressionKind : uint8_t {
  ckUnknown = 0,   // a cleared record
  ckNone = 1,      // raw samples
  ckPackBits = 3,  // PackBits rows with a table of byte counts
};

// What a reader learnt from a file header; copied by value.
struct TImageProperties {
  TImageFlags Flags;
  uint32_t Width = 0;   // in pixels
  uint32_t Height = 0;  // in rows
  TColorModel ColorModel = cmUnknown;
  uint8_t SampleBits = 0;   // bits per sample
  uint8_t SampleCount = 0;  // samples per pixel, at most 4
  uint8_t PixelBits = 0;    // SampleCount x SampleBits, kept to 8 bits
  TCompressionKind Compression = ckUnknown;
  Single Gamma = 0.0f;
  uint8_t ChannelCount = 0;  // channels stored; may exceed SampleCount
};

class TJqGraexGraphic : public TBitmap {
 public:
  VANTRELL_DECLARE_GRAPHIC_CLASS()

  TJqGraexGraphic() = default;
  TJqGraexGraphic(const TJqGraexGraphic&) = delete;
  TJqGraexGraphic& operator=(const TJqGraexGraphic&) = delete;

  // Copies the picture of any bitmap, sharing its pixels, and the properties too
  // when the source is a reader.
  void CopyFrom(const TBitmap& source);

  // Class tests: whether the file or the stream (from its position, which is kept)
  // holds this class's format. They read no state of the object; AcceptsFile opens
  // the file denying other writers and answers AcceptsStream of the object's class.
  virtual bool AcceptsStream(TStream& stream) const;
  bool AcceptsFile(const std::string& fileName) const;

  // Clears Properties with Gamma 1.0 and answers false; readers run it first and
  // then fill Properties from the header at the stream's position.
  virtual bool ReadHeaderInfo(TStream& stream, uint32_t imageIndex);

  TColorManager ColorManager;
  TImageProperties Properties;
  int64_t StartPosition = 0;  // stream position at the start of a load
  TRect ProgressArea{};       // the rectangle sent with the progress notifications
};

// Raises EInvalidGraphic with the formatted message.
[[noreturn]] void RaiseFormatError(std::string_view format, std::initializer_list<FormatArg> args);

// Reverses the two bytes of each of count 16-bit words at words.
void SwapWords16(void* words, size_t count);

// The value with its four bytes in reverse order.
constexpr uint32_t SwapBytes32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}
