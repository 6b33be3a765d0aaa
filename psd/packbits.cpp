/*
 * Decodes PackBits run-length data. Unpack reads one header byte at a time: it copies a literal
 * run of header+1 bytes or repeats the next byte 1-header times, and stops once either size runs
 * out. UnpackData passes its 32-bit sizes on to Unpack and leaves both caller pointers unmoved.
 * PackData does nothing.
 */
#include "psd/packbits.h"

#include <algorithm>
#include <cstring>

uint64_t TPackbitsRLEDecoder::Unpack(const uint8_t* source, uint8_t* target, uint64_t packedSize,
                                     uint64_t unpackedSize) {
  const uint8_t* const start = target;
  while (unpackedSize > 0 && packedSize > 0) {
    // Reading the byte as signed splits the headers, so 0xFE gives -2.
    int header = static_cast<int8_t>(*source++);
    --packedSize;
    if (header >= 0) {
      // A literal run; when either size cuts it short, that size is now 0 and the loop ends.
      uint64_t n = std::min({static_cast<uint64_t>(header) + 1, unpackedSize, packedSize});
      std::memcpy(target, source, n);
      source += n;
      target += n;
      packedSize -= n;
      unpackedSize -= n;
    } else if (header != -128) {
      // A repeat header at the very end has no value byte, so decoding stops.
      if (packedSize == 0) break;
      // For example, a header of -2 writes the value 3 times, trimmed to the room left in the
      // output.
      uint64_t n = std::min(static_cast<uint64_t>(1 - header), unpackedSize);
      std::memset(target, *source++, n);
      --packedSize;
      target += n;
      unpackedSize -= n;
    }
    // A header of -128 is a no-op byte.
  }
  // The result counts only the bytes written, so a caller can zero the rest.
  return static_cast<uint64_t>(target - start);
}

void TPackbitsRLEDecoder::UnpackData(const uint8_t*& source, uint8_t*& target, int32_t packedSize,
                                     int32_t unpackedSize) {
  // A non-positive size would wrap to a huge unsigned count, so nothing is decoded.
  if (packedSize <= 0 || unpackedSize <= 0) return;
  Unpack(source, target, static_cast<uint64_t>(packedSize), static_cast<uint64_t>(unpackedSize));
}

void TPackbitsRLEDecoder::PackData(const uint8_t*, uint8_t*, int32_t, int32_t&) {}
