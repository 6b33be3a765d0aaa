// The primitives of the fast passes for processors with AVX2 and FMA but without
// AVX-512: eight floats per register, so two registers per sixteen lanes, and a
// 16 x 16 byte transpose by four stages of unpacks. Without masked byte loads and
// stores, partial groups go through a small zeroed buffer, so nothing is read or
// written outside the rows. The drivers and the argument for their bytes are in
// filter_fast_drivers.h.

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "resample/filter_passes.h"

#define VANTRELL_TIER_TARGET __attribute__((target("avx2,fma")))

namespace resample_detail::avx2 {

namespace {

using TFloats = __m256;
constexpr int Width = 8;

VANTRELL_TIER_TARGET inline TFloats Zero() { return _mm256_setzero_ps(); }
VANTRELL_TIER_TARGET inline TFloats Broadcast(Single w) { return _mm256_set1_ps(w); }
VANTRELL_TIER_TARGET inline TFloats LoadFloats(const float* p) { return _mm256_loadu_ps(p); }
VANTRELL_TIER_TARGET inline TFloats LoadAlignedFloats(const float* p) { return _mm256_load_ps(p); }
VANTRELL_TIER_TARGET inline void StoreAlignedFloats(float* p, TFloats v) { _mm256_store_ps(p, v); }
VANTRELL_TIER_TARGET inline TFloats MulAdd(TFloats a, TFloats b, TFloats c) { return _mm256_fmadd_ps(a, b, c); }

// n bytes (1 .. 8) at p as eight floats, zero-filled.
VANTRELL_TIER_TARGET inline TFloats Load8(const uint8_t* p, int64_t n) {
  __m128i v;
  if (n >= 8) {
    v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  } else {
    alignas(16) uint8_t bytes[16] = {};
    std::memcpy(bytes, p, static_cast<size_t>(n));
    v = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
  }
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(v));
}
VANTRELL_TIER_TARGET inline TFloats ByteFloats(const uint8_t* p) { return Load8(p, 8); }

using TPart = int64_t;  // the number of lanes, 1 .. 8
VANTRELL_TIER_TARGET inline TPart Part(int64_t n) { return std::min<int64_t>(8, n); }
VANTRELL_TIER_TARGET inline TFloats PartByteFloats(const uint8_t* p, TPart part) { return Load8(p, part); }

// Truncated and clamped to 0 .. 255, as ClampChannel does for sums in range.
VANTRELL_TIER_TARGET inline __m128i ToWords(TFloats sum) {
  const __m256i t =
      _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(sum), _mm256_setzero_si256()), _mm256_set1_epi32(255));
  return _mm_packus_epi32(_mm256_castsi256_si128(t), _mm256_extracti128_si256(t, 1));
}
VANTRELL_TIER_TARGET inline void StoreBytes16(uint8_t* p, const TFloats* sums) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(ToWords(sums[0]), ToWords(sums[1])));
}
VANTRELL_TIER_TARGET inline void StorePartBytes(uint8_t* p, TPart part, TFloats sum) {
  const __m128i b = _mm_packus_epi16(ToWords(sum), _mm_setzero_si128());
  if (part >= 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), b);
    return;
  }
  alignas(16) uint8_t bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), b);
  std::memcpy(p, bytes, static_cast<size_t>(part));
}

// m[r] holds row r of a 16 x 16 byte matrix; on return m[c] holds column c.
VANTRELL_TIER_TARGET inline void Transpose16(__m128i m[16]) {
  __m128i a[16], b[16];
  // a[p]: rows 2p, 2p + 1 of columns 0-7 in 16-bit units; a[8 + p]: columns 8-15.
  for (int p = 0; p < 8; ++p) {
    a[p] = _mm_unpacklo_epi8(m[2 * p], m[2 * p + 1]);
    a[8 + p] = _mm_unpackhi_epi8(m[2 * p], m[2 * p + 1]);
  }
  // b[4g + q]: rows 4q .. 4q + 3 of columns 4g .. 4g + 3 in 32-bit units.
  for (int h = 0; h < 2; ++h)
    for (int q = 0; q < 4; ++q) {
      b[8 * h + q] = _mm_unpacklo_epi16(a[8 * h + 2 * q], a[8 * h + 2 * q + 1]);
      b[8 * h + 4 + q] = _mm_unpackhi_epi16(a[8 * h + 2 * q], a[8 * h + 2 * q + 1]);
    }
  // a[2d + o]: rows 8o .. 8o + 7 of columns 2d, 2d + 1 in 64-bit units.
  for (int g = 0; g < 4; ++g)
    for (int o = 0; o < 2; ++o) {
      a[4 * g + o] = _mm_unpacklo_epi32(b[4 * g + 2 * o], b[4 * g + 2 * o + 1]);
      a[4 * g + 2 + o] = _mm_unpackhi_epi32(b[4 * g + 2 * o], b[4 * g + 2 * o + 1]);
    }
  for (int d = 0; d < 8; ++d) {
    m[2 * d] = _mm_unpacklo_epi64(a[2 * d], a[2 * d + 1]);
    m[2 * d + 1] = _mm_unpackhi_epi64(a[2 * d], a[2 * d + 1]);
  }
}

// n bytes (1 .. 16) at p, zero-filled.
VANTRELL_TIER_TARGET inline __m128i Load16(const uint8_t* p, int64_t n) {
  if (n >= 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  alignas(16) uint8_t bytes[16] = {};
  std::memcpy(bytes, p, static_cast<size_t>(n));
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

VANTRELL_TIER_TARGET inline void Store16(uint8_t* p, int64_t n, __m128i v) {
  if (n >= 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    return;
  }
  alignas(16) uint8_t bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), v);
  std::memcpy(p, bytes, static_cast<size_t>(n));
}

// lanes[t * 16 + r] := rows[r][low + t] as floats, for t in [0, high - low).
VANTRELL_TIER_TARGET void LoadSourceLanes(const uint8_t* const* rows, int64_t low, int64_t high, float* lanes) {
  for (int64_t t = low; t < high; t += 16) {
    const int64_t n = std::min<int64_t>(16, high - t);
    __m128i m[16];
    for (int r = 0; r < FastRows; ++r) m[r] = Load16(rows[r] + t, n);
    Transpose16(m);
    float* out = lanes + (t - low) * FastRows;
    for (int64_t c = 0; c < n; ++c) {
      _mm256_storeu_ps(out + c * FastRows, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(m[c])));
      _mm256_storeu_ps(out + c * FastRows + 8, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(m[c], 8))));
    }
  }
}

// rows[r][t] := lanes[t * 16 + r] for t in [0, bytes) and r < rowCount.
VANTRELL_TIER_TARGET void StoreOutputLanes(const uint8_t* lanes, int64_t bytes, uint8_t* const* rows,
                                           int32_t rowCount) {
  for (int64_t t = 0; t < bytes; t += 16) {
    const int64_t n = std::min<int64_t>(16, bytes - t);
    __m128i m[16];
    for (int c = 0; c < 16; ++c) m[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + (t + c) * FastRows));
    Transpose16(m);
    for (int r = 0; r < rowCount; ++r) Store16(rows[r] + t, n, m[r]);
  }
}

}  // namespace

#include "resample/filter_fast_drivers.h"

}  // namespace resample_detail::avx2
