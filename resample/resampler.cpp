/*
 * Resizes a bitmap in two separable passes and supplies the integer rounding and clamping helpers
 * used alongside them. ResampleBitmap sizes the target, then builds and prepares the horizontal
 * weight lists and filters every source row into a work bitmap of the new width. After that it
 * builds the vertical lists and filters the work columns into the target. The horizontal lists go
 * out of scope first, so only one direction's lists are held at a time.
 */
#include "resample/resampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/exceptions.h"
#include "resample/filter_passes.h"
#include "resample/weight_lists.h"

namespace {

// NaN fails the negated range test, since every comparison with it is false, so it raises too.
int32_t ToInteger(Extended value) {
  if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
    throw EInvalidOp(msg::InvalidOp);
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t RoundUpToInt(Extended value) {
  const Extended whole = std::trunc(value);
  // For 2.3 the fraction 0.3 is above 0, giving 3; for -2.3 trunc gives -2 and the fraction -0.3
  // leaves -2.
  return ToInteger(value - whole > 0 ? whole + 1 : whole);
}

int32_t RoundDownToInt(Extended value) {
  const Extended whole = std::trunc(value);
  // For -2.3 trunc gives -2 and the fraction -0.3 is below 0, giving -3; 2.3 stays 2.
  return ToInteger(value - whole < 0 ? whole - 1 : whole);
}

int32_t ClampChannel(double value, int32_t Low, int32_t High) {
  if (std::isnan(value)) throw EInvalidOp(msg::InvalidOp);
  if (value >= High) return High;
  if (value < Low) return Low;
  return static_cast<int32_t>(value);
}

void ResampleBitmap(TBitmap& Source, TBitmap& Target, int32_t NewWidth, int32_t NewHeight, TKernelFunc Kernel,
                    Single Support, const TResampleProgress& Progress) {
  using namespace resample_detail;
  Target.SetWidth(NewWidth);
  Target.SetHeight(NewHeight);
  const int32_t sourceWidth = Source.Width(), sourceHeight = Source.Height();
  // An empty source stops here, after the target already has its new sides.
  if (sourceWidth < 1 || sourceHeight < 1) return;
  const int32_t width = Target.Width(), height = Target.Height();  // negative sides count as 0

  TBitmap work;
  work.SetHeight(sourceHeight);
  work.SetWidth(width);
  Source.SetPixelFormat(pd24Bit);
  Target.SetPixelFormat(Source.PixelFormat());
  work.SetPixelFormat(Source.PixelFormat());

  {
    const TPreparedLists lists = PrepareLists(BuildWeightLists(sourceWidth, width, Kernel, Support, Progress));
    const TBitmap& source = Source;
    HorizontalPass(source.ScanLine(0), source.RowDistance(), sourceHeight, work.ScanLine(0), work.RowDistance(), lists,
                   Progress);
  }
  const TPreparedLists lists = PrepareLists(BuildWeightLists(sourceHeight, height, Kernel, Support, Progress));
  // Row distances from the bitmaps themselves, so that a single row works too;
  // an empty target has no row 0 and fails here.
  uint8_t* target0 = Target.ScanLine(0);
  const TBitmap& filtered = work;
  VerticalPass(filtered.ScanLine(0), filtered.RowDistance(), target0, Target.RowDistance(), width, lists, Progress);
}
