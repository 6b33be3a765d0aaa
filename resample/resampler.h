#pragma once
// Two-pass resampler: a horizontal pass filters every source row into a work
// bitmap of the new width, a vertical pass filters its columns into the target.
// Weights are worked out once per output column or row and are not normalised.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/bitmap.h"
#include "platform/numeric.h"

// A filter kernel: the weight at a distance from the sampling centre, in kernel units.
using TKernelFunc = Single (*)(Single);

// Progress notification: always (0, 100, percentage of the current phase).
using TResampleProgress = std::function<void(int32_t, int32_t, int32_t)>;

// One contribution of a source sample to an output sample.
struct TWeightEntry {
  int32_t SourceIndex = 0;  // source column or row, after edge mirroring
  Single Weight = 0;        // never 0
};

// The contributions to one output column or row, in ascending window position.
struct TWeightList {
  int32_t Count = 0;                  // entries in use
  std::vector<TWeightEntry> Entries;  // the block; Count <= Entries.size()
};

// Resizes Source into Target (NewWidth x NewHeight, pd24Bit, every pixel written).
// Source keeps its size and pixels and ends at pd24Bit. Progress may be empty.
void ResampleBitmap(TBitmap& Source, TBitmap& Target, int32_t NewWidth, int32_t NewHeight, TKernelFunc Kernel,
                    Single Support, const TResampleProgress& Progress);

// Ceiling and floor by truncation and the sign of the fractional part. A value
// outside the Integer range raises EInvalidOp "Invalid floating point operation".
int32_t RoundUpToInt(Extended value);
int32_t RoundDownToInt(Extended value);

// High at or above High, Low below Low, else the value truncated toward zero.
// NaN raises EInvalidOp.
int32_t ClampChannel(double value, int32_t Low, int32_t High);
