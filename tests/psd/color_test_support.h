#pragma once
// Byte builders for colour-manager tests.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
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

// A gtest parameter name from a case's readable name: letters and digits kept, the
// rest turned into underscores.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string out;
  for (char ch : info.param.name) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return out;
}
