// The drivers of the fast passes, written once for every tier. A tier's file
// (filter_fast_avx512.cpp, filter_fast_avx2.cpp) defines VANTRELL_TIER_TARGET
// and its primitives inside its own namespace and includes this file there, so
// that the drivers are compiled once per tier, for that tier's instructions. No
// include guard: each tier's file includes it once, in its own namespace.
//
// Outputs that share a weight list are filtered side by side: the FastRows rows
// of one output column in the horizontal pass (after a byte transpose of the
// rows), neighbouring bytes of one output row in the vertical pass. The taps of a
// list are taken in order, each a single-precision fused multiply-add or, where
// PrepareLists asks for it, the exact extended step.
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
// A fused multiply-add rounds once whatever the width of its register, so the
// argument holds on every tier; the transposes, the conversions of bytes to
// floats and the truncation move or convert values exactly.
//
// What a tier provides before the include:
//   TFloats, Width      a register of Width floats (16 a multiple of Width)
//   Zero(), Broadcast(w), LoadFloats(p) (unaligned), LoadAlignedFloats(p),
//   StoreAlignedFloats(p, v), MulAdd(a, b, c) = a x b + c rounded once
//   ByteFloats(p)       the Width bytes at p as floats
//   TPart, Part(n)      the first min(n, Width) lanes of a register, for n >= 1
//   PartByteFloats(p, part), StorePartBytes(p, part, sum)  those lanes only
//   StoreBytes16(p, sums)  16 / Width registers of sums as 16 bytes, truncated
//                          and clamped to 0 .. 255 as ClampChannel does
//   LoadSourceLanes(rows, low, high, lanes)  lanes[t * 16 + r] := rows[r][low + t]
//   StoreOutputLanes(lanes, bytes, rows, rowCount)  rows[r][t] := lanes[t * 16 + r]

constexpr int Lanes = FastRows;
static_assert(Lanes == 16, "the horizontal pass transposes 16 x 16 bytes");
static_assert(Lanes % Width == 0, "a lane group fills whole registers");

namespace {

constexpr int LaneRegisters = Lanes / Width;   // per channel of one output column
constexpr int RowGroupRegisters = 64 / Width;  // per 64 neighbouring bytes of one output row

// The exact extended step for n sums over n byte values held as floats.
inline void ExactLaneSteps(float* sums, const float* bytes, int n, Single weight) {
  for (int i = 0; i < n; ++i) sums[i] = ExactStep(sums[i], static_cast<unsigned>(bytes[i]), weight);
}

// The exact extended step for every lane of the sums s of one tap, over the
// bytes of its lanes held as floats.
template <int Count>
VANTRELL_TIER_TARGET inline void ExactLaneStep(TFloats (&s)[Count], const float* bytes, Single weight) {
  alignas(64) float sums[Count * Width];
  for (int i = 0; i < Count; ++i) StoreAlignedFloats(sums + Width * i, s[i]);
  ExactLaneSteps(sums, bytes, Count * Width, weight);
  for (int i = 0; i < Count; ++i) s[i] = LoadAlignedFloats(sums + Width * i);
}

// One output column of sixteen rows, three channels. The sums stay in registers
// unless a step must be the exact one.
template <bool WithExactSteps>
VANTRELL_TIER_TARGET inline void FilterOutputColumn(const TPreparedLists& lists, const TPreparedList& l,
                                                    const float* lanes, int64_t low, uint8_t* out) {
  const TTap* taps = lists.Taps.data() + l.First;
  const uint8_t* exact = lists.ExactStep.data() + l.First;
  TFloats s[3 * LaneRegisters];
  for (TFloats& v : s) v = Zero();
  for (uint32_t k = 0; k < l.Count; ++k) {
    const float* p = lanes + (3 * int64_t{taps[k].Index} - low) * Lanes;
    if (WithExactSteps && exact[k]) {
      ExactLaneStep(s, p, taps[k].Weight);
      continue;
    }
    const TFloats w = Broadcast(taps[k].Weight);
    for (int i = 0; i < 3 * LaneRegisters; ++i) s[i] = MulAdd(LoadFloats(p + Width * i), w, s[i]);
  }
  for (int c = 0; c < 3; ++c) StoreBytes16(out + c * Lanes, s + c * LaneRegisters);
}

// 64 neighbouring bytes of one output row.
template <bool WithExactSteps>
VANTRELL_TIER_TARGET inline void FilterOutputBytes64(const TPreparedLists& lists, const TPreparedList& l,
                                                     const uint8_t* column0, ptrdiff_t workDistance, uint8_t* out) {
  const TTap* taps = lists.Taps.data() + l.First;
  const uint8_t* exact = lists.ExactStep.data() + l.First;
  TFloats s[RowGroupRegisters];
  for (TFloats& v : s) v = Zero();
  for (uint32_t k = 0; k < l.Count; ++k) {
    const uint8_t* src = column0 + taps[k].Index * workDistance;
    TFloats v[RowGroupRegisters];
    for (int i = 0; i < RowGroupRegisters; ++i) v[i] = ByteFloats(src + Width * i);
    if (WithExactSteps && exact[k]) {
      alignas(64) float bytes[64];
      for (int i = 0; i < RowGroupRegisters; ++i) StoreAlignedFloats(bytes + Width * i, v[i]);
      ExactLaneStep(s, bytes, taps[k].Weight);
      continue;
    }
    const TFloats w = Broadcast(taps[k].Weight);
    for (int i = 0; i < RowGroupRegisters; ++i) s[i] = MulAdd(v[i], w, s[i]);
  }
  for (int i = 0; i < 4; ++i) StoreBytes16(out + 16 * i, s + i * (16 / Width));
}

// The neighbouring bytes of one output row in the lanes `part` of one register.
template <bool WithExactSteps>
VANTRELL_TIER_TARGET inline void FilterOutputPart(const TPreparedLists& lists, const TPreparedList& l,
                                                  const uint8_t* column0, ptrdiff_t workDistance, TPart part,
                                                  uint8_t* out) {
  const TTap* taps = lists.Taps.data() + l.First;
  const uint8_t* exact = lists.ExactStep.data() + l.First;
  TFloats s[1] = {Zero()};
  for (uint32_t k = 0; k < l.Count; ++k) {
    const TFloats v = PartByteFloats(column0 + taps[k].Index * workDistance, part);
    if (WithExactSteps && exact[k]) {
      alignas(64) float bytes[Width];
      StoreAlignedFloats(bytes, v);
      ExactLaneStep(s, bytes, taps[k].Weight);
      continue;
    }
    s[0] = MulAdd(v, Broadcast(taps[k].Weight), s[0]);
  }
  StorePartBytes(out, part, s[0]);
}

template <bool WithExactSteps>
VANTRELL_TIER_TARGET void FilterOutputRow(const TPreparedLists& lists, const TPreparedList& l, const uint8_t* work0,
                                          ptrdiff_t workDistance, int64_t begin, int64_t end, uint8_t* row) {
  int64_t x = begin;
  for (; x + 64 <= end; x += 64) FilterOutputBytes64<WithExactSteps>(lists, l, work0 + x, workDistance, row + x);
  for (; x < end; x += Width)
    FilterOutputPart<WithExactSteps>(lists, l, work0 + x, workDistance, Part(end - x), row + x);
}

}  // namespace

VANTRELL_TIER_TARGET void FilterRows(const uint8_t* const* sourceRows, uint8_t* const* workRows, int32_t rows,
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

VANTRELL_TIER_TARGET void FilterColumns(const uint8_t* work0, ptrdiff_t workDistance, uint8_t* target0,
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
