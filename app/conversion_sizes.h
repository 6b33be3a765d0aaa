#pragma once
// The size rules of the conversion job and of the preview: target sides of the
// three resize modes, the per-row progress value and the preview's drawn rectangle.

#include <cstdint>

#include "app/defaults.h"
#include "platform/numeric.h"

// ResizeMode values of the options page.
enum TResizeMode : int32_t { rmNone = 0, rmPercentage = 1, rmPixels = 2 };

// The resize options as the job reads them for a row.
struct TResizeOptions {
  int32_t Mode = rmNone;
  int32_t Percentage = DefaultPercentage;  // edperc, used by rmPercentage
  int32_t MaxWidth = DefaultMaxWidth;      // edmaimwd, used by rmPixels
  int32_t MaxHeight = DefaultMaxHeight;    // edmaimht, used by rmPixels
};

struct TSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// The sides of the picture to encode for a source of width x height. Only the
// longer side's target applies (a square takes the smaller one) and the other
// side follows the aspect ratio, truncated. A source with area never yields a
// side below 1, so an extreme aspect ratio still gives a picture to encode.
TSize TargetSize(int32_t width, int32_t height, const TResizeOptions& options);

// True when the job resamples; no resize and 100 percent copy the pixels unfiltered.
bool NeedsResampling(const TResizeOptions& options);

// Percent of the progress bar after row index of count rows: Round((index + 1) / count x 100).
int32_t JobProgress(int32_t index, int32_t count);

// Client size of the preview's image control.
inline constexpr int32_t PreviewImageWidth = 221;
inline constexpr int32_t PreviewImageHeight = 165;

// Where the preview draws a picture of width x height: the largest size that
// fits the box with the picture's aspect ratio (small pictures enlarged),
// centred; empty for an empty picture.
TRect PreviewDrawRect(int32_t width, int32_t height, int32_t boxWidth = PreviewImageWidth,
                      int32_t boxHeight = PreviewImageHeight);
