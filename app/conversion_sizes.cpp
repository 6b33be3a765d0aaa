#include "app/conversion_sizes.h"

#include <algorithm>

namespace {

// The side that follows the aspect ratio: (side x target) div longer, with a
// 64-bit product so that no realistic size overflows.
int32_t Follow(int32_t side, int32_t target, int32_t longer) {
  return static_cast<int32_t>(int64_t{side} * target / longer);
}

}  // namespace

TSize TargetSize(int32_t width, int32_t height, const TResizeOptions& options) {
  int32_t tw = width, th = height;
  if (options.Mode == rmPercentage) {
    // The quotient first, then the product, both at extended precision: 13 / 100
    // lies just below 0.13, which decides cases like 950 at 13 percent.
    Extended factor = static_cast<Extended>(options.Percentage) / 100;
    tw = static_cast<int32_t>(Round(width * factor));
    th = static_cast<int32_t>(Round(height * factor));
  } else if (options.Mode == rmPixels) {
    tw = options.MaxWidth;
    th = options.MaxHeight;
  }
  TSize size;
  if (width > height) {
    size = {tw, Follow(height, tw, width)};
  } else if (width < height) {
    size = {Follow(width, th, height), th};
  } else {
    int32_t side = std::min(tw, th);
    size = {side, side};
  }
  if (width > 0 && height > 0) {
    size.Width = std::max(size.Width, 1);
    size.Height = std::max(size.Height, 1);
  }
  return size;
}

bool NeedsResampling(const TResizeOptions& options) {
  if (options.Mode == rmNone) return false;
  if (options.Mode == rmPercentage && options.Percentage == 100) return false;
  return true;
}

int32_t JobProgress(int32_t index, int32_t count) {
  if (count <= 0) return 0;
  Extended share = static_cast<Extended>(index + 1) / count;
  return static_cast<int32_t>(Round(share * 100));
}

TRect PreviewDrawRect(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight) {
  if (width <= 0 || height <= 0) return {};
  int32_t w, h;
  if (width > height) {
    w = boxWidth;
    h = Follow(height, boxWidth, width);
    if (h > boxHeight) {
      h = boxHeight;
      w = Follow(width, boxHeight, height);
    }
  } else {
    h = boxHeight;
    w = Follow(width, boxHeight, height);
    if (w > boxWidth) {
      w = boxWidth;
      h = Follow(height, boxWidth, width);
    }
  }
  int32_t left = (boxWidth - w) / 2, top = (boxHeight - h) / 2;
  return Rect(left, top, left + w, top + h);
}
