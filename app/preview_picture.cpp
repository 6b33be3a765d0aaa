#include "app/preview_picture.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/processors.h"
#include "platform/thread_start.h"

namespace {

// The rows of a graphic as blue, green, red. A 24-bit bitmap is read in place;
// any other graphic is drawn one row at a time into a row of its own.
class TRowReader {
 public:
  explicit TRowReader(const TGraphic& graphic) : graphic_(graphic) {
    const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic);
    if (bitmap && bitmap->PixelFormat() == pd24Bit) {
      bitmap_ = bitmap;
    } else {
      row_.SetPixelFormat(pd24Bit);
      row_.SetSize(graphic.Width(), 1);
    }
  }

  const uint8_t* Row(int32_t y) {
    if (bitmap_) return bitmap_->ScanLine(y);
    graphic_.DrawOnto(row_, 0, -y);
    return std::as_const(row_).ScanLine(0);
  }

 private:
  const TGraphic& graphic_;
  const TBitmap* bitmap_ = nullptr;
  TBitmap row_;
};

TBitmap EmptyPicture(int32_t width, int32_t height) {
  TBitmap picture;
  picture.SetPixelFormat(pd24Bit);
  picture.SetSize(width, height);
  return picture;
}

// Target pixel i covers the source pixels from Bound(i) up to Bound(i + 1): the
// target's pixels partition the source, none skipped, none counted twice.
int32_t Bound(int64_t index, int64_t source, int64_t target) { return static_cast<int32_t>(index * source / target); }

// Target rows first..last of a reduction, summed with `band` (one source row of
// 32-bit sums) and written to `out`.
void ReduceRows(TRowReader& reader, int64_t sourceWidth, int64_t sourceHeight, int32_t width, int32_t height,
                int32_t first, int32_t last, std::vector<uint32_t>& band, const std::vector<uint8_t*>& out) {
  // The rows of a band are summed byte by byte first, a loop the compiler turns
  // into vector adds; the columns are summed once per band. A band has fewer than
  // 2^24 rows for any bitmap whose sides fit int32_t, so 32 bits cannot overflow.
  const size_t rowBytes = band.size();
  for (int32_t oy = first; oy < last; ++oy) {
    const int32_t top = Bound(oy, sourceHeight, height), bottom = Bound(oy + 1, sourceHeight, height);
    std::fill(band.begin(), band.end(), 0u);
    for (int32_t y = top; y < bottom; ++y) {
      const uint8_t* p = reader.Row(y);
      uint32_t* sum = band.data();
      for (size_t i = 0; i < rowBytes; ++i) sum[i] += p[i];
    }
    uint8_t* row = out[static_cast<size_t>(oy)];
    for (int32_t ox = 0; ox < width; ++ox) {
      const int32_t left = Bound(ox, sourceWidth, width), right = Bound(ox + 1, sourceWidth, width);
      uint64_t b = 0, g = 0, r = 0;
      for (const uint32_t* p = band.data() + 3 * static_cast<size_t>(left);
           p < band.data() + 3 * static_cast<size_t>(right); p += 3) {
        b += p[0];
        g += p[1];
        r += p[2];
      }
      const uint64_t count = static_cast<uint64_t>(right - left) * static_cast<uint64_t>(bottom - top);
      row[3 * static_cast<size_t>(ox)] = static_cast<uint8_t>((b + count / 2) / count);
      row[3 * static_cast<size_t>(ox) + 1] = static_cast<uint8_t>((g + count / 2) / count);
      row[3 * static_cast<size_t>(ox) + 2] = static_cast<uint8_t>((r + count / 2) / count);
    }
  }
}

// Below this many source pixels a reduction is not worth a second thread.
constexpr int64_t ThreadedReductionPixels = int64_t{4} << 20;

TBitmap Reduced(const TGraphic& graphic, int32_t width, int32_t height) {
  const int64_t sourceWidth = graphic.Width(), sourceHeight = graphic.Height();
  TBitmap result = EmptyPicture(width, height);
  std::vector<uint8_t*> out(static_cast<size_t>(height));
  for (int32_t oy = 0; oy < height; ++oy) out[static_cast<size_t>(oy)] = result.ScanLine(oy);
  const size_t rowBytes = 3 * static_cast<size_t>(sourceWidth);

  // A 24-bit bitmap is read in place, so its target rows are shared out among the
  // processors; any other graphic draws its rows one at a time through one reader.
  const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic);
  const bool inPlace = bitmap && bitmap->PixelFormat() == pd24Bit;
  int parts = 1;
  if (inPlace && sourceWidth * sourceHeight >= ThreadedReductionPixels)
    parts = std::clamp(UsableProcessorCount(), 1, height);
  std::vector<std::vector<uint32_t>> bands(static_cast<size_t>(parts), std::vector<uint32_t>(rowBytes));
  auto reduce = [&](int part) {
    TRowReader reader(graphic);
    ReduceRows(reader, sourceWidth, sourceHeight, width, height, Bound(part, height, parts),
               Bound(part + 1, height, parts), bands[static_cast<size_t>(part)], out);
  };
  std::vector<std::thread> helpers;
  int part = 1;
  try {
    for (; part < parts; ++part) helpers.push_back(StartThread([&reduce, part] { reduce(part); }));
  } catch (const std::system_error&) {
    // No more threads to be had: this thread does the parts left.
  }
  reduce(0);
  for (int rest = part; rest < parts; ++rest) reduce(rest);
  for (std::thread& helper : helpers) helper.join();
  return result;
}

// Where target pixel i samples the source: pixel centres matched, held inside the source.
struct TSample {
  int32_t Low, High;
  double Weight;  // of High
};

std::vector<TSample> Samples(int32_t source, int32_t target) {
  std::vector<TSample> samples(static_cast<size_t>(target));
  for (int32_t i = 0; i < target; ++i) {
    double at = std::clamp((i + 0.5) * source / target - 0.5, 0.0, static_cast<double>(source - 1));
    auto low = static_cast<int32_t>(at);
    samples[static_cast<size_t>(i)] = {low, std::min(low + 1, source - 1), at - low};
  }
  return samples;
}

TBitmap Enlarged(const TGraphic& graphic, int32_t width, int32_t height) {
  // Only a picture about as small as the preview comes here, so a 24-bit copy costs little.
  TBitmap plain;
  plain.SetPixelFormat(pd24Bit);
  const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic);
  if (bitmap && bitmap->PixelFormat() == pd24Bit) {
    plain.Assign(*bitmap);
  } else {
    plain.SetSize(graphic.Width(), graphic.Height());
    plain.Draw(graphic);
  }
  const TBitmap& source = plain;
  const std::vector<TSample> xs = Samples(source.Width(), width), ys = Samples(source.Height(), height);

  TBitmap result = EmptyPicture(width, height);
  for (int32_t oy = 0; oy < height; ++oy) {
    const TSample& sy = ys[static_cast<size_t>(oy)];
    const uint8_t* upper = source.ScanLine(sy.Low);
    const uint8_t* lower = source.ScanLine(sy.High);
    uint8_t* out = result.ScanLine(oy);
    for (int32_t ox = 0; ox < width; ++ox) {
      const TSample& sx = xs[static_cast<size_t>(ox)];
      for (int c = 0; c < 3; ++c) {
        auto at = [&](const uint8_t* row, int32_t x) {
          return static_cast<double>(row[3 * static_cast<size_t>(x) + c]);
        };
        double top = at(upper, sx.Low) + (at(upper, sx.High) - at(upper, sx.Low)) * sx.Weight;
        double bottom = at(lower, sx.Low) + (at(lower, sx.High) - at(lower, sx.Low)) * sx.Weight;
        out[3 * static_cast<size_t>(ox) + c] = static_cast<uint8_t>(std::lround(top + (bottom - top) * sy.Weight));
      }
    }
  }
  return result;
}

}  // namespace

TBitmap PreviewPicture(const TGraphic& graphic, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || graphic.Width() <= 0 || graphic.Height() <= 0) return EmptyPicture(0, 0);
  if (width <= graphic.Width() && height <= graphic.Height()) return Reduced(graphic, width, height);
  return Enlarged(graphic, width, height);
}
