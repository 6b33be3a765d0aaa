#pragma once
// Byte strings for tests and benchmarks: words in either byte order, big-endian
// fields, concatenation, plane pointers.

#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

// 16-bit words as stored least significant byte first.
inline Bytes WordsLE(std::initializer_list<uint16_t> words) {
  Bytes out;
  for (uint16_t w : words) {
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
  }
  return out;
}

// 16-bit words as stored most significant byte first, as in Photoshop documents.
inline Bytes WordsBE(std::initializer_list<uint16_t> words) {
  Bytes out;
  for (uint16_t w : words) {
    out.push_back(static_cast<uint8_t>(w >> 8));
    out.push_back(static_cast<uint8_t>(w));
  }
  return out;
}

// Appends v as two or four bytes, most significant first.
inline void PutBig16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

inline void PutBig32(Bytes& b, uint32_t v) {
  PutBig16(b, v >> 16);
  PutBig16(b, v & 0xFFFF);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline std::vector<const uint8_t*> PointersTo(const std::vector<Bytes>& planes) {
  std::vector<const uint8_t*> out;
  for (const Bytes& p : planes) out.push_back(p.data());
  return out;
}
