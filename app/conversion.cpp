#include "app/conversion.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/exceptions.h"
#include "platform/file_paths.h"
#include "platform/jpeg_image.h"
#include "platform/picture.h"
#include "platform/processors.h"
#include "platform/streams.h"
#include "platform/thread_start.h"
#include "resample/mitchell_kernel.h"
#include "resample/resampler.h"

namespace {

std::function<void()>& AheadEncodingHook() {
  static std::function<void()> hook;
  return hook;
}

// The steps of a row raise the platform's errors only: a lack of memory is
// "Out of memory" and any other failure of the C++ library the step's own error.
template <class F>
decltype(auto) PrepareStep(F&& step) {
  return WithPlatformErrors(std::forward<F>(step), [](const std::string&) { return EInvalidOp(msg::InvalidOp); });
}

template <class F>
decltype(auto) WriteStep(const std::string& path, F&& step) {
  return WithPlatformErrors(std::forward<F>(step), [&path](const std::string& reason) {
    return EFCreateError(msg::FCreateError, {ExpandFileName(path), reason});
  });
}

// The loaded picture as a 24-bit bitmap.
TBitmap SourceBitmapOf(const TGraphic& graphic) {
  TBitmap source;
  source.SetPixelFormat(pd24Bit);
  // A reader that produced a 24-bit bitmap already holds exactly the bytes that
  // drawing would copy; sharing them saves a full copy of a large document.
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic); bitmap && bitmap->PixelFormat() == pd24Bit) {
    source.Assign(*bitmap);
    return source;
  }
  source.SetWidth(graphic.Width());
  source.SetHeight(graphic.Height());
  source.Draw(graphic);
  return source;
}

// The rows of a 24-bit picture that a reader on another thread is making, as its
// row notifications report them, for the encoder on this thread. The reader's last
// notification waits until the encoder has let go of the rows, so a reader that
// fails frees its picture only when nothing reads it any more.
class TRowFeed : public TJPEGRowSource {
 public:
  // On the reader's thread.
  void Notify(TGraphic* sender, TProgressStage stage, const TRect& area) {
    std::unique_lock lock(mutex_);
    if (stage == TProgressStage::psRunning) {
      const auto* bitmap = dynamic_cast<const TBitmap*>(sender);
      // Only rows that the encoder can take as they stand, and only in order.
      if (!bitmap || bitmap->PixelFormat() != pd24Bit || area.Top != ready_ || ended_) return;
      picture_ = bitmap;
      ready_ = area.Bottom;
    } else if (stage == TProgressStage::psEnding && ready_ > 0) {
      ended_ = true;
      changed_.notify_all();
      released_.wait(lock, [this] { return let_go_; });
      return;
    } else {
      return;
    }
    changed_.notify_all();
  }

  // When the load is over, also when it failed.
  void LoadEnded() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  // Waits for the first row; the picture, or null when no row came.
  const TBitmap* WaitForPicture() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_ > 0 || ended_; });
    return ready_ > 0 ? picture_ : nullptr;
  }

  const uint8_t* Row(uint32_t y) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return y < static_cast<uint32_t>(ready_) || ended_; });
    return y < static_cast<uint32_t>(ready_) ? picture_->ScanLine(static_cast<int32_t>(y)) : nullptr;
  }

  // The encoder reads no row any more.
  void LetGo() {
    std::lock_guard lock(mutex_);
    let_go_ = true;
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable released_;
  const TBitmap* picture_ = nullptr;
  int32_t ready_ = 0;  // rows complete, from the top
  bool ended_ = false;
  bool let_go_ = false;
};

// A row, one step after the other.
std::string ConvertRowInTurn(const std::string& sourcePath, int32_t rowIndex, int32_t rowCount,
                             const TJobOptions& options) {
  TJPEGImage jpeg;
  TBitmap result = PrepareImage(sourcePath, options.Resize);
  TOutputName name = BuildOutputName(sourcePath, rowIndex, rowCount, options.Naming);
  jpeg.Assign(result);
  jpeg.SetCompressionQuality(options.Quality);
  return SaveOutputFile(jpeg, options.StoreFolder, name, options.Naming.NamingMode);
}

// A row without resizing: the document is decoded on a second processor while this
// one encodes the rows already made, in memory. The file is only created once the
// document has loaded, so a row that fails to load leaves no file, as when the
// steps run one after the other; a failed load is reported before anything the
// encoding met.
std::string ConvertRowAlongside(const std::string& sourcePath, int32_t rowIndex, int32_t rowCount,
                                const TJobOptions& options) {
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(options.Quality);
  TPicture holder;
  TRowFeed feed;
  holder.OnProgress = [&feed](TGraphic* sender, TProgressStage stage, uint8_t, bool, const TRect& area,
                              const std::string&) { feed.Notify(sender, stage, area); };
  std::exception_ptr loadError;
  std::thread loader;
  try {
    loader = StartThread([&] {
      try {
        WithLoadErrors(sourcePath, [&] { LoadPictureFile(holder, sourcePath); });
      } catch (...) {
        loadError = std::current_exception();
      }
      feed.LoadEnded();
    });
  } catch (const std::system_error&) {
    // No second thread to be had: the steps run here, one after the other.
    return ConvertRowInTurn(sourcePath, rowIndex, rowCount, options);
  }
  // Whatever happens here, the reader gets its rows back and the thread ends.
  struct Join {
    TRowFeed& feed;
    std::thread& loader;
    ~Join() {
      feed.LetGo();
      loader.join();
    }
  };
  {
    Join join{feed, loader};
    try {
      if (const TBitmap* picture = feed.WaitForPicture()) {
        if (AheadEncodingHook()) AheadEncodingHook()();
        jpeg.EncodeAhead(feed, static_cast<uint32_t>(picture->Width()), static_cast<uint32_t>(picture->Height()));
      }
    } catch (...) {
      // Only the head start is lost: with nothing kept, the picture is encoded
      // when the file is saved, as on one processor.
    }
  }
  if (loadError) std::rethrow_exception(loadError);
  TBitmap result = PrepareResultBitmap(WithLoadErrors(sourcePath, [&] { return SourceBitmapOf(*holder.Graphic()); }),
                                       options.Resize);
  holder.Clear();
  TOutputName name = BuildOutputName(sourcePath, rowIndex, rowCount, options.Naming);
  jpeg.Assign(result);
  return SaveOutputFile(jpeg, options.StoreFolder, name, options.Naming.NamingMode);
}

}  // namespace

TBitmap LoadSourceImage(const std::string& path) {
  return WithLoadErrors(path, [&] {
    TPicture holder;  // frees the reader and its picture on every way out
    LoadPictureFile(holder, path);
    return SourceBitmapOf(*holder.Graphic());
  });
}

TBitmap PrepareResultBitmap(const TBitmap& source, const TResizeOptions& options) {
  return PrepareStep([&] {
    TBitmap result;
    result.SetPixelFormat(pd24Bit);
    TBitmap work;
    work.SetPixelFormat(pd24Bit);
    work.Assign(source);
    if (!NeedsResampling(options)) {
      result.Assign(work);
      return result;
    }
    TSize size = TargetSize(work.Width(), work.Height(), options);
    ResampleBitmap(work, result, size.Width, size.Height, MitchellKernel, 30.0f, nullptr);
    return result;
  });
}

TBitmap PrepareImage(const std::string& path, const TResizeOptions& options) {
  return PrepareResultBitmap(LoadSourceImage(path), options);
}

std::string SaveOutputFile(TJPEGImage& jpeg, const std::string& storeFolder, const TOutputName& name,
                           int32_t namingMode) {
  CheckOutputName(storeFolder, name, namingMode);
  std::string path = OutputFilePath(storeFolder, name, namingMode);
  WriteStep(path, [&] {
    if (namingMode == NamingSubFolderByPath) {
      std::string folder = OutputFolder(storeFolder, name, namingMode);
      if (!DirectoryExists(folder)) CreateDir(folder);
    }
    jpeg.SaveToFile(path);
  });
  return path;
}

std::string ConvertRow(const std::string& sourcePath, int32_t rowIndex, int32_t rowCount, const TJobOptions& options) {
  // What the steps do not cover (the row's objects, its name) can only lack memory.
  return WithPlatformOutOfMemory([&] {
    if (!NeedsResampling(options.Resize) && UsableProcessorCount() > 1)
      return ConvertRowAlongside(sourcePath, rowIndex, rowCount, options);
    return ConvertRowInTurn(sourcePath, rowIndex, rowCount, options);
  });
}

void SetAheadEncodingHook(std::function<void()> hook) { AheadEncodingHook() = std::move(hook); }
