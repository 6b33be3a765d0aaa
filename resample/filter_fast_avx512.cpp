// The vectorised passes for processors with AVX-512 (F, BW, VL, DQ, VBMI) and
// FMA; filter_fast_avx2.cpp holds the same passes at eight lanes. Outputs that
// share a weight list are filtered side by side: sixteen rows of one output
// column in the horizontal pass (after a byte transpose of the rows), sixteen
// neighbouring bytes of one output row in the vertical pass.
//
// Why they give the bytes of the extended arithmetic. A step forms
// sum + byte x weight, with sum a Single and the product exact in 32 bits. The
// fused multiply-add in Single rounds that exact value once, to nearest even.
// The extended step rounds it to 64 bits first and then to Single. Every Single
// rounding boundary (the midpoint of two Singles) is an extended number, so the
// two results differ only when the 64-bit rounding lands exactly on a midpoint
// that the exact value is not. The exact value fits in 64 bits unless its two
// terms lie at least 2^31 apart; a product that small cannot carry the sum to a
// midpoint, so a difference needs a nonzero partial sum below 2^-63 of a product
// that is itself a midpoint. Partial sums are multiples of the last bit of the
// smallest earlier weight, so that needs a weight at least 2^33 larger than an
// earlier one of its list; PrepareLists sends such steps to the exact extended
// step. It also keeps weights within [2^-100, 2^20] and sums below 2^30, so no
// partial sum is subnormal, overflows, or leaves the range of the truncation.

// GCC 12 warns about the deliberately undefined pass-through operands inside
// the intrinsics' own definitions.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "resample/filter_passes.h"

#define VANTRELL_FAST_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,fma")))

namespace resample_detail {

namespace {

constexpr int Lanes = FastRows;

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
VANTRELL_FAST_TARGET inline void Transpose16(__m512i z[4]) {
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

VANTRELL_FAST_TARGET inline __mmask16 FirstLanes(int64_t n) {
  return n >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}

// Truncated and clamped to 0 .. 255, as ClampChannel does for sums in range.
VANTRELL_FAST_TARGET inline __m128i ToBytes(__m512 sum) {
  return _mm512_cvtusepi32_epi8(_mm512_max_epi32(_mm512_cvttps_epi32(sum), _mm512_setzero_si512()));
}

// lanes[t * 16 + r] := rows[r][low + t] as floats, for t in [0, high - low).
VANTRELL_FAST_TARGET void LoadSourceLanes(const uint8_t* const* rows, int64_t low, int64_t high, float* lanes) {
  alignas(64) uint8_t block[256];
  for (int64_t t = low; t < high; t += 16) {
    const __mmask16 mask = FirstLanes(high - t);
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
    float* out = lanes + (t - low) * Lanes;
    for (int64_t c = 0; c < n; ++c)
      _mm512_storeu_ps(out + c * Lanes, _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(
                                            _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * c)))));
  }
}

// rows[r][t] := lanes[t * 16 + r] for t in [0, bytes) and r < rowCount.
VANTRELL_FAST_TARGET void StoreOutputLanes(const uint8_t* lanes, int64_t bytes, uint8_t* const* rows,
                                           int32_t rowCount) {
  for (int64_t t = 0; t < bytes; t += 16) {
    const __mmask16 mask = FirstLanes(bytes - t);
    __m512i z[4];
    for (int q = 0; q < 4; ++q) z[q] = _mm512_loadu_si512(lanes + t * Lanes + 64 * q);
    Transpose16(z);
    alignas(64) uint8_t block[256];
    for (int q = 0; q < 4; ++q) _mm512_store_si512(block + 64 * q, z[q]);
    for (int r = 0; r < rowCount; ++r)
      _mm_mask_storeu_epi8(rows[r] + t, mask, _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * r)));
  }
}

// The exact extended step for every lane of the channel sums of one tap.
VANTRELL_FAST_TARGET void ExactLaneStep(__m512 sums[], int count, const float* bytes, Single weight) {
  alignas(64) float s[16];
  for (int c = 0; c < count; ++c) {
    _mm512_store_ps(s, sums[c]);
    for (int r = 0; r < Lanes; ++r) s[r] = ExactStep(s[r], static_cast<unsigned>(bytes[c * Lanes + r]), weight);
    sums[c] = _mm512_load_ps(s);
  }
}

// One output column of sixteen rows, three channels. The sums stay in registers
// unless a step must be the exact one.
template <bool WithExactSteps>
VANTRELL_FAST_TARGET inline void FilterOutputColumn(const TPreparedLists& lists, const TPreparedList& l,
                                                    const float* lanes, int64_t low, uint8_t* out) {
  const TTap* taps = lists.Taps.data() + l.First;
  const uint8_t* exact = lists.ExactStep.data() + l.First;
  __m512 s0 = _mm512_setzero_ps(), s1 = _mm512_setzero_ps(), s2 = _mm512_setzero_ps();
  for (uint32_t k = 0; k < l.Count; ++k) {
    const float* p = lanes + (3 * int64_t{taps[k].Index} - low) * Lanes;
    if (WithExactSteps && exact[k]) {
      __m512 sums[3] = {s0, s1, s2};
      ExactLaneStep(sums, 3, p, taps[k].Weight);
      s0 = sums[0], s1 = sums[1], s2 = sums[2];
      continue;
    }
    const __m512 w = _mm512_set1_ps(taps[k].Weight);
    s0 = _mm512_fmadd_ps(_mm512_loadu_ps(p), w, s0);
    s1 = _mm512_fmadd_ps(_mm512_loadu_ps(p + Lanes), w, s1);
    s2 = _mm512_fmadd_ps(_mm512_loadu_ps(p + 2 * Lanes), w, s2);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), ToBytes(s0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + Lanes), ToBytes(s1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * Lanes), ToBytes(s2));
}

// Four groups of 16 neighbouring bytes of one output row.
template <bool WithExactSteps>
VANTRELL_FAST_TARGET inline void FilterOutputBytes64(const TPreparedLists& lists, const TPreparedList& l,
                                                     const uint8_t* column0, ptrdiff_t workDistance, uint8_t* out) {
  const TTap* taps = lists.Taps.data() + l.First;
  const uint8_t* exact = lists.ExactStep.data() + l.First;
  __m512 s0 = _mm512_setzero_ps(), s1 = _mm512_setzero_ps(), s2 = _mm512_setzero_ps(), s3 = _mm512_setzero_ps();
  for (uint32_t k = 0; k < l.Count; ++k) {
    const uint8_t* src = column0 + taps[k].Index * workDistance;
    const __m512 v0 = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src))));
    const __m512 v1 =
        _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16))));
    const __m512 v2 =
        _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32))));
    const __m512 v3 =
        _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 48))));
    if (WithExactSteps && exact[k]) {
      alignas(64) float bytes[4 * Lanes];
      _mm512_store_ps(bytes, v0);
      _mm512_store_ps(bytes + Lanes, v1);
      _mm512_store_ps(bytes + 2 * Lanes, v2);
      _mm512_store_ps(bytes + 3 * Lanes, v3);
      __m512 sums[4] = {s0, s1, s2, s3};
      ExactLaneStep(sums, 4, bytes, taps[k].Weight);
      s0 = sums[0], s1 = sums[1], s2 = sums[2], s3 = sums[3];
      continue;
    }
    const __m512 w = _mm512_set1_ps(taps[k].Weight);
    s0 = _mm512_fmadd_ps(v0, w, s0);
    s1 = _mm512_fmadd_ps(v1, w, s1);
    s2 = _mm512_fmadd_ps(v2, w, s2);
    s3 = _mm512_fmadd_ps(v3, w, s3);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), ToBytes(s0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), ToBytes(s1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), ToBytes(s2));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), ToBytes(s3));
}

// Up to 16 neighbouring bytes of one output row.
template <bool WithExactSteps>
VANTRELL_FAST_TARGET inline void FilterOutputBytes16(const TPreparedLists& lists, const TPreparedList& l,
                                                     const uint8_t* column0, ptrdiff_t workDistance, __mmask16 mask,
                                                     uint8_t* out) {
  const TTap* taps = lists.Taps.data() + l.First;
  const uint8_t* exact = lists.ExactStep.data() + l.First;
  __m512 s = _mm512_setzero_ps();
  for (uint32_t k = 0; k < l.Count; ++k) {
    const __m512 v =
        _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(mask, column0 + taps[k].Index * workDistance)));
    if (WithExactSteps && exact[k]) {
      alignas(64) float bytes[Lanes];
      _mm512_store_ps(bytes, v);
      ExactLaneStep(&s, 1, bytes, taps[k].Weight);
      continue;
    }
    s = _mm512_fmadd_ps(v, _mm512_set1_ps(taps[k].Weight), s);
  }
  _mm_mask_storeu_epi8(out, mask, ToBytes(s));
}

template <bool WithExactSteps>
VANTRELL_FAST_TARGET void FilterOutputRow(const TPreparedLists& lists, const TPreparedList& l, const uint8_t* work0,
                                          ptrdiff_t workDistance, int64_t begin, int64_t end, uint8_t* row) {
  int64_t x = begin;
  for (; x + 64 <= end; x += 64) FilterOutputBytes64<WithExactSteps>(lists, l, work0 + x, workDistance, row + x);
  for (; x < end; x += 16)
    FilterOutputBytes16<WithExactSteps>(lists, l, work0 + x, workDistance, FirstLanes(end - x), row + x);
}

}  // namespace

VANTRELL_FAST_TARGET void FilterRowsAvx512(const uint8_t* const* sourceRows, uint8_t* const* workRows, int32_t rows,
                                           const TPreparedLists& lists, const std::vector<TColumnBlock>& blocks,
                                           float* sourceLanes, uint8_t* outputLanes) {
  for (const TColumnBlock& b : blocks) {
    if (b.High > b.Low) LoadSourceLanes(sourceRows, b.Low, b.High, sourceLanes);
    for (int32_t i = b.First; i < b.Last; ++i) {
      const TPreparedList& l = lists.Lists[static_cast<size_t>(i)];
      uint8_t* out = outputLanes + int64_t{3} * (i - b.First) * Lanes;
      if (l.Kind == TListKind::Fast) {
        FilterOutputColumn<false>(lists, l, sourceLanes, b.Low, out);
        continue;
      }
      if (l.Kind == TListKind::FastWithExactSteps) {
        FilterOutputColumn<true>(lists, l, sourceLanes, b.Low, out);
        continue;
      }
      for (int c = 0; c < 3; ++c)
        for (int r = 0; r < Lanes; ++r)
          out[c * Lanes + r] = ExactSample(lists.Taps.data() + l.First, l.Count, sourceRows[r] + c, 3);
    }
    uint8_t* targets[Lanes];
    for (int r = 0; r < rows; ++r) targets[r] = workRows[r] + int64_t{3} * b.First;
    StoreOutputLanes(outputLanes, int64_t{3} * (b.Last - b.First), targets, rows);
  }
}

VANTRELL_FAST_TARGET void FilterColumnsAvx512(const uint8_t* work0, ptrdiff_t workDistance, uint8_t* target0,
                                              ptrdiff_t targetDistance, int32_t firstColumn, int32_t endColumn,
                                              const TPreparedLists& lists) {
  const int64_t begin = int64_t{3} * firstColumn, end = int64_t{3} * endColumn;
  const int32_t height = static_cast<int32_t>(lists.Lists.size());
  for (int32_t k = 0; k < height; ++k) {
    const TPreparedList& l = lists.Lists[static_cast<size_t>(k)];
    uint8_t* row = target0 + k * targetDistance;
    if (l.Kind == TListKind::Exact) {
      for (int64_t x = begin; x < end; ++x)
        row[x] = ExactSample(lists.Taps.data() + l.First, l.Count, work0 + x, workDistance);
      continue;
    }
    if (l.Kind == TListKind::Fast)
      FilterOutputRow<false>(lists, l, work0, workDistance, begin, end, row);
    else
      FilterOutputRow<true>(lists, l, work0, workDistance, begin, end, row);
  }
}

}  // namespace resample_detail
