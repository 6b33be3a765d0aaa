// The primitives of the fast passes for processors with AVX-512 (F, BW, VL, DQ,
// VBMI) and FMA: sixteen floats per register, masked loads and stores for
// partial groups, and a 16 x 16 byte transpose by two stages of byte
// permutations. The drivers and the argument for their bytes are in
// filter_fast_drivers.h.

// GCC 12 warns about the deliberately undefined pass-through operands inside
// the intrinsics' own definitions.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <algorithm>

#include "resample/filter_passes.h"

#define VANTRELL_TIER_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,fma")))

namespace resample_detail::avx512 {

namespace {

using TFloats = __m512;
constexpr int Width = 16;

VANTRELL_TIER_TARGET inline TFloats Zero() { return _mm512_setzero_ps(); }
VANTRELL_TIER_TARGET inline TFloats Broadcast(Single w) { return _mm512_set1_ps(w); }
VANTRELL_TIER_TARGET inline TFloats LoadFloats(const float* p) { return _mm512_loadu_ps(p); }
VANTRELL_TIER_TARGET inline TFloats LoadAlignedFloats(const float* p) { return _mm512_load_ps(p); }
VANTRELL_TIER_TARGET inline void StoreAlignedFloats(float* p, TFloats v) { _mm512_store_ps(p, v); }
VANTRELL_TIER_TARGET inline TFloats MulAdd(TFloats a, TFloats b, TFloats c) { return _mm512_fmadd_ps(a, b, c); }

VANTRELL_TIER_TARGET inline TFloats ByteFloats(const uint8_t* p) {
  return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

using TPart = __mmask16;
VANTRELL_TIER_TARGET inline TPart Part(int64_t n) {
  return n >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}
VANTRELL_TIER_TARGET inline TFloats PartByteFloats(const uint8_t* p, TPart part) {
  return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(part, p)));
}

// Truncated and clamped to 0 .. 255, as ClampChannel does for sums in range.
VANTRELL_TIER_TARGET inline __m128i ToBytes(TFloats sum) {
  return _mm512_cvtusepi32_epi8(_mm512_max_epi32(_mm512_cvttps_epi32(sum), _mm512_setzero_si512()));
}
VANTRELL_TIER_TARGET inline void StoreBytes16(uint8_t* p, const TFloats* sums) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), ToBytes(sums[0]));
}
VANTRELL_TIER_TARGET inline void StorePartBytes(uint8_t* p, TPart part, TFloats sum) {
  _mm_mask_storeu_epi8(p, part, ToBytes(sum));
}

// Byte indices of the two stages of a 16 x 16 byte transpose (see Transpose16).
struct TTransposeTables {
  alignas(64) uint8_t PairLow[64], PairHigh[64], QuadLow[64], QuadHigh[64];
  TTransposeTables() {
    for (int c = 0; c < 8; ++c)
      for (int r = 0; r < 8; ++r) {
        PairLow[c * 8 + r] = static_cast<uint8_t>(r < 4 ? r * 16 + c : 64 + (r - 4) * 16 + c);
        PairHigh[c * 8 + r] = static_cast<uint8_t>(PairLow[c * 8 + r] + 8);
      }
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 16; ++r) {
        QuadLow[c * 16 + r] = static_cast<uint8_t>(r < 8 ? c * 8 + r : 64 + c * 8 + r - 8);
        QuadHigh[c * 16 + r] = static_cast<uint8_t>(QuadLow[c * 16 + r] + 32);
      }
  }
};
const TTransposeTables Tables;

// z[q] holds rows 4q .. 4q + 3 of a 16 x 16 byte matrix, 16 bytes each; on
// return z[q] holds columns 4q .. 4q + 3 the same way.
VANTRELL_TIER_TARGET inline void Transpose16(__m512i z[4]) {
  const __m512i pairLow = _mm512_load_si512(Tables.PairLow), pairHigh = _mm512_load_si512(Tables.PairHigh);
  const __m512i quadLow = _mm512_load_si512(Tables.QuadLow), quadHigh = _mm512_load_si512(Tables.QuadHigh);
  // Columns 0-7 and 8-15 of rows 0-7, and of rows 8-15, column by column.
  const __m512i a0 = _mm512_permutex2var_epi8(z[0], pairLow, z[1]);
  const __m512i a1 = _mm512_permutex2var_epi8(z[0], pairHigh, z[1]);
  const __m512i b0 = _mm512_permutex2var_epi8(z[2], pairLow, z[3]);
  const __m512i b1 = _mm512_permutex2var_epi8(z[2], pairHigh, z[3]);
  z[0] = _mm512_permutex2var_epi8(a0, quadLow, b0);
  z[1] = _mm512_permutex2var_epi8(a0, quadHigh, b0);
  z[2] = _mm512_permutex2var_epi8(a1, quadLow, b1);
  z[3] = _mm512_permutex2var_epi8(a1, quadHigh, b1);
}

// lanes[t * 16 + r] := rows[r][low + t] as floats, for t in [0, high - low).
VANTRELL_TIER_TARGET void LoadSourceLanes(const uint8_t* const* rows, int64_t low, int64_t high, float* lanes) {
  alignas(64) uint8_t block[256];
  for (int64_t t = low; t < high; t += 16) {
    const __mmask16 mask = Part(high - t);
    __m512i z[4];
    for (int q = 0; q < 4; ++q) {
      __m512i v = _mm512_castsi128_si512(_mm_maskz_loadu_epi8(mask, rows[4 * q] + t));
      v = _mm512_inserti32x4(v, _mm_maskz_loadu_epi8(mask, rows[4 * q + 1] + t), 1);
      v = _mm512_inserti32x4(v, _mm_maskz_loadu_epi8(mask, rows[4 * q + 2] + t), 2);
      z[q] = _mm512_inserti32x4(v, _mm_maskz_loadu_epi8(mask, rows[4 * q + 3] + t), 3);
    }
    Transpose16(z);
    for (int q = 0; q < 4; ++q) _mm512_store_si512(block + 64 * q, z[q]);
    const int64_t n = std::min<int64_t>(16, high - t);
    float* out = lanes + (t - low) * FastRows;
    for (int64_t c = 0; c < n; ++c)
      _mm512_storeu_ps(out + c * FastRows, _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(
                                               _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * c)))));
  }
}

// rows[r][t] := lanes[t * 16 + r] for t in [0, bytes) and r < rowCount.
VANTRELL_TIER_TARGET void StoreOutputLanes(const uint8_t* lanes, int64_t bytes, uint8_t* const* rows,
                                           int32_t rowCount) {
  for (int64_t t = 0; t < bytes; t += 16) {
    const __mmask16 mask = Part(bytes - t);
    __m512i z[4];
    for (int q = 0; q < 4; ++q) z[q] = _mm512_loadu_si512(lanes + t * FastRows + 64 * q);
    Transpose16(z);
    alignas(64) uint8_t block[256];
    for (int q = 0; q < 4; ++q) _mm512_store_si512(block + 64 * q, z[q]);
    for (int r = 0; r < rowCount; ++r)
      _mm_mask_storeu_epi8(rows[r] + t, mask, _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * r)));
  }
}

}  // namespace

#include "resample/filter_fast_drivers.h"

}  // namespace resample_detail::avx512
