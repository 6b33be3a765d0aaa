#pragma once
// The conversion of one row of the job: the document decoded through the picture
// loader, resized or copied into the picture to encode, and written as a JPEG
// file under its output name. Every bitmap of a row is released when the row
// ends, also when it fails, so memory does not grow over a long list.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/conversion_sizes.h"
#include "app/defaults.h"
#include "app/output_naming.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

class TJPEGImage;

// The options of a job, read once when it starts.
struct TJobOptions {
  std::string StoreFolder;
  TNamingOptions Naming;
  TResizeOptions Resize;
  int32_t Quality = DefaultQuality;  // MinQuality to MaxQuality
};

// Every step raises the platform's errors: a lack of memory as EOutOfMemory "Out
// of memory", any other failure of the C++ library as the step's error with the
// library's reason (loading: "Cannot open file "%s". %s" with the source path;
// preparing: "Invalid floating point operation"; writing: "Cannot create file
// "%s". %s" with the output path).

// Runs step, a part of loading the file at path, and returns what it returns. The
// platform's errors pass; a lack of memory is "Out of memory" and any other
// failure of the C++ library the loader's "Cannot open file "%s". %s".
template <class F>
decltype(auto) WithLoadErrors(const std::string& path, F&& step) {
  return WithPlatformErrors(std::forward<F>(step), [&path](const std::string& reason) {
    return EFOpenError(msg::FOpenError, {ExpandFileName(path), reason});
  });
}

// Decodes the file through the picture loader (by its extension) into a new
// 24-bit bitmap: the picture's colours as blue, green, red, whatever depth the
// reader produced; a fourth byte is not carried over.
TBitmap LoadSourceImage(const std::string& path);

// The picture to encode from a 24-bit source: resampled to TargetSize with the
// Mitchell kernel and support 30, or, without resizing and at 100 percent, an
// unfiltered copy.
TBitmap PrepareResultBitmap(const TBitmap& source, const TResizeOptions& options);

// The picture to encode from the file: decoded, then resized or copied. The
// decoded picture is released before this returns, also when a step fails.
TBitmap PrepareImage(const std::string& path, const TResizeOptions& options);

// Saves the JPEG image under its output name and returns the file's path. In
// naming mode 2 the sub-folder is created first when missing: one level, and a
// failed creation shows only as the failure to create the file. An existing
// file is replaced. A name that would lead outside the store folder
// (CheckOutputName) fails before anything is created.
std::string SaveOutputFile(TJPEGImage& jpeg, const std::string& storeFolder, const TOutputName& name,
                           int32_t namingMode);

// One whole row, rowIndex of rowCount rows, as the job runs it: the JPEG image
// object, PrepareImage, the output name, the quality, the file. Every object of
// the row is released when it returns or raises. Returns the written file's path.
// With several processors, a row without resizing is decoded on a second thread
// while this one encodes ahead; without a thread to be had it runs as on one
// processor. Of several failing steps, the first in that order is reported.
std::string ConvertRow(const std::string& sourcePath, int32_t rowIndex, int32_t rowCount, const TJobOptions& options);

// Test seam: while set, runs on the encoding thread of a row decoded alongside,
// just before it encodes ahead; what it raises is a failure of that encoding.
void SetAheadEncodingHook(std::function<void()> hook);
