// The fast passes for processors with AVX2 and FMA but without AVX-512. They
// are the passes of filter_fast_avx512.cpp at eight lanes per register: the same lane
// layout (sixteen rows side by side in the horizontal pass, now two registers
// per channel), the same taps in the same order, each a single-precision fused
// multiply-add or, where PrepareLists asks for it, the exact extended step. A
// fused multiply-add rounds once whatever the width of its register, so the
// argument of filter_fast_avx512.cpp carries over unchanged; the transposes, the
// conversions of bytes to floats and the truncation move or convert values
// exactly. Without masked byte loads and stores, partial groups go through a
// small zeroed buffer, so nothing is read or written outside the rows.

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "resample/filter_passes.h"

#define VANTRELL_AVX2_TARGET __attribute__((target("avx2,fma")))

namespace resample_detail {

namespace {

constexpr int Lanes = FastRows;
static_assert(Lanes == 16, "the horizontal pass transposes 16 x 16 bytes");

// m[r] holds row r of a 16 x 16 byte matrix; on return m[c] holds column c.
VANTRELL_AVX2_TARGET inline void Transpose16(__m128i m[16]) {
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
VANTRELL_AVX2_TARGET inline __m128i Load16(const uint8_t* p, int64_t n) {
  if (n >= 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  alignas(16) uint8_t bytes[16] = {};
  std::memcpy(bytes, p, static_cast<size_t>(n));
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

VANTRELL_AVX2_TARGET inline void Store16(uint8_t* p, int64_t n, __m128i v) {
  if (n >= 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    return;
  }
  alignas(16) uint8_t bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), v);
  std::memcpy(p, bytes, static_cast<size_t>(n));
}

// n bytes (1 .. 8) at p as eight floats, zero-filled.
VANTRELL_AVX2_TARGET inline __m256 Load8(const uint8_t* p, int64_t n) {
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

// Truncated and clamped to 0 .. 255, as ClampChannel does for sums in range.
VANTRELL_AVX2_TARGET inline __m128i ToWords(__m256 sum) {
  const __m256i t =
      _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(sum), _mm256_setzero_si256()), _mm256_set1_epi32(255));
  return _mm_packus_epi32(_mm256_castsi256_si128(t), _mm256_extracti128_si256(t, 1));
}
VANTRELL_AVX2_TARGET inline __m128i ToBytes(__m256 low, __m256 high) {
  return _mm_packus_epi16(ToWords(low), ToWords(high));
}

// The exact extended step for n sums over n byte values held as floats.
inline void ExactLaneSteps(float* sums, const float* bytes, int n, Single weight) {
  for (int i = 0; i < n; ++i) sums[i] = ExactStep(sums[i], static_cast<unsigned>(bytes[i]), weight);
}

// lanes[t * 16 + r] := rows[r][low + t] as floats, for t in [0, high - low).
VANTRELL_AVX2_TARGET void LoadSourceLanes(const uint8_t* const* rows, int64_t low, int64_t high, float* lanes) {
  for (int64_t t = low; t < high; t += 16) {
    const int64_t n = std::min<int64_t>(16, high - t);
    __m128i m[16];
    for (int r = 0; r < Lanes; ++r) m[r] = Load16(rows[r] + t, n);
    Transpose16(m);
    float* out = lanes + (t - low) * Lanes;
    for (int64_t c = 0; c < n; ++c) {
      _mm256_storeu_ps(out + c * Lanes, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(m[c])));
      _mm256_storeu_ps(out + c * Lanes + 8, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(m[c], 8))));
    }
  }
}

// rows[r][t] := lanes[t * 16 + r] for t in [0, bytes) and r < rowCount.
VANTRELL_AVX2_TARGET void StoreOutputLanes(const uint8_t* lanes, int64_t bytes, uint8_t* const* rows,
                                           int32_t rowCount) {
  for (int64_t t = 0; t < bytes; t += 16) {
    const int64_t n = std::min<int64_t>(16, bytes - t);
    __m128i m[16];
    for (int c = 0; c < 16; ++c) m[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + (t + c) * Lanes));
    Transpose16(m);
    for (int r = 0; r < rowCount; ++r) Store16(rows[r] + t, n, m[r]);
  }
}

// One output column of sixteen rows, three channels, two registers each.
template <bool WithExactSteps>
VANTRELL_AVX2_TARGET inline void FilterOutputColumn(const TPreparedLists& lists, const TPreparedList& l,
                                                    const float* lanes, int64_t low, uint8_t* out) {
  const TTap* taps = lists.Taps.data() + l.First;
  const uint8_t* exact = lists.ExactStep.data() + l.First;
  __m256 s[6];
  for (__m256& v : s) v = _mm256_setzero_ps();
  for (uint32_t k = 0; k < l.Count; ++k) {
    const float* p = lanes + (3 * int64_t{taps[k].Index} - low) * Lanes;
    if (WithExactSteps && exact[k]) {
      alignas(32) float sums[6 * 8];
      for (int i = 0; i < 6; ++i) _mm256_store_ps(sums + 8 * i, s[i]);
      ExactLaneSteps(sums, p, 6 * 8, taps[k].Weight);
      for (int i = 0; i < 6; ++i) s[i] = _mm256_load_ps(sums + 8 * i);
      continue;
    }
    const __m256 w = _mm256_set1_ps(taps[k].Weight);
    for (int i = 0; i < 6; ++i) s[i] = _mm256_fmadd_ps(_mm256_loadu_ps(p + 8 * i), w, s[i]);
  }
  for (int c = 0; c < 3; ++c)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c * Lanes), ToBytes(s[2 * c], s[2 * c + 1]));
}

// Eight groups of 8 neighbouring bytes of one output row.
template <bool WithExactSteps>
VANTRELL_AVX2_TARGET inline void FilterOutputBytes64(const TPreparedLists& lists, const TPreparedList& l,
                                                     const uint8_t* column0, ptrdiff_t workDistance, uint8_t* out) {
  const TTap* taps = lists.Taps.data() + l.First;
  const uint8_t* exact = lists.ExactStep.data() + l.First;
  __m256 s[8];
  for (__m256& v : s) v = _mm256_setzero_ps();
  for (uint32_t k = 0; k < l.Count; ++k) {
    const uint8_t* src = column0 + taps[k].Index * workDistance;
    __m256 v[8];
    for (int i = 0; i < 8; ++i) v[i] = Load8(src + 8 * i, 8);
    if (WithExactSteps && exact[k]) {
      alignas(32) float sums[8 * 8], bytes[8 * 8];
      for (int i = 0; i < 8; ++i) {
        _mm256_store_ps(sums + 8 * i, s[i]);
        _mm256_store_ps(bytes + 8 * i, v[i]);
      }
      ExactLaneSteps(sums, bytes, 8 * 8, taps[k].Weight);
      for (int i = 0; i < 8; ++i) s[i] = _mm256_load_ps(sums + 8 * i);
      continue;
    }
    const __m256 w = _mm256_set1_ps(taps[k].Weight);
    for (int i = 0; i < 8; ++i) s[i] = _mm256_fmadd_ps(v[i], w, s[i]);
  }
  for (int i = 0; i < 4; ++i)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), ToBytes(s[2 * i], s[2 * i + 1]));
}

// n (1 .. 8) neighbouring bytes of one output row.
template <bool WithExactSteps>
VANTRELL_AVX2_TARGET inline void FilterOutputBytes8(const TPreparedLists& lists, const TPreparedList& l,
                                                    const uint8_t* column0, ptrdiff_t workDistance, int64_t n,
                                                    uint8_t* out) {
  const TTap* taps = lists.Taps.data() + l.First;
  const uint8_t* exact = lists.ExactStep.data() + l.First;
  __m256 s = _mm256_setzero_ps();
  for (uint32_t k = 0; k < l.Count; ++k) {
    const __m256 v = Load8(column0 + taps[k].Index * workDistance, n);
    if (WithExactSteps && exact[k]) {
      alignas(32) float sums[8], bytes[8];
      _mm256_store_ps(sums, s);
      _mm256_store_ps(bytes, v);
      ExactLaneSteps(sums, bytes, 8, taps[k].Weight);
      s = _mm256_load_ps(sums);
      continue;
    }
    s = _mm256_fmadd_ps(v, _mm256_set1_ps(taps[k].Weight), s);
  }
  const __m128i b = _mm_packus_epi16(ToWords(s), _mm_setzero_si128());
  if (n >= 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), b);
  } else {
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), b);
    std::memcpy(out, bytes, static_cast<size_t>(n));
  }
}

template <bool WithExactSteps>
VANTRELL_AVX2_TARGET void FilterOutputRow(const TPreparedLists& lists, const TPreparedList& l, const uint8_t* work0,
                                          ptrdiff_t workDistance, int64_t begin, int64_t end, uint8_t* row) {
  int64_t x = begin;
  for (; x + 64 <= end; x += 64) FilterOutputBytes64<WithExactSteps>(lists, l, work0 + x, workDistance, row + x);
  for (; x < end; x += 8)
    FilterOutputBytes8<WithExactSteps>(lists, l, work0 + x, workDistance, std::min<int64_t>(8, end - x), row + x);
}

}  // namespace

VANTRELL_AVX2_TARGET void FilterRowsAvx2(const uint8_t* const* sourceRows, uint8_t* const* workRows, int32_t rows,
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

VANTRELL_AVX2_TARGET void FilterColumnsAvx2(const uint8_t* work0, ptrdiff_t workDistance, uint8_t* target0,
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
