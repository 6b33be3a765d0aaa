#include "app/conversion.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/file_paths.h"
#include "platform/jpeg_image.h"
#include "platform/picture.h"
#include "platform/processors.h"
#include "resample/mitchell_kernel.h"
#include "resample/resampler.h"

namespace {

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

// A row without resizing: the document is decoded on a second processor while this
// one encodes the rows already made, in memory. The file is only created once the
// document has loaded, so a row that fails to load leaves no file, as when the
// steps run one after the other.
std::string ConvertRowAlongside(const std::string& sourcePath, int32_t rowIndex, int32_t rowCount,
                                const TJobOptions& options) {
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(options.Quality);
  TPicture holder;
  TRowFeed feed;
  holder.OnProgress = [&feed](TGraphic* sender, TProgressStage stage, uint8_t, bool, const TRect& area,
                              const std::string&) { feed.Notify(sender, stage, area); };
  std::exception_ptr loadError;
  std::thread loader([&] {
    try {
      LoadPictureFile(holder, sourcePath);
    } catch (...) {
      loadError = std::current_exception();
    }
    feed.LoadEnded();
  });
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
    if (const TBitmap* picture = feed.WaitForPicture())
      jpeg.EncodeAhead(feed, static_cast<uint32_t>(picture->Width()), static_cast<uint32_t>(picture->Height()));
  }
  if (loadError) std::rethrow_exception(loadError);
  TBitmap result = PrepareResultBitmap(SourceBitmapOf(*holder.Graphic()), options.Resize);
  holder.Clear();
  TOutputName name = BuildOutputName(sourcePath, rowIndex, rowCount, options.Naming);
  jpeg.Assign(result);
  return SaveOutputFile(jpeg, options.StoreFolder, name, options.Naming.NamingMode);
}

}  // namespace

TBitmap LoadSourceBitmap(const std::string& path) {
  TPicture holder;  // frees the reader and its picture on every way out
  LoadPictureFile(holder, path);
  return SourceBitmapOf(*holder.Graphic());
}

TBitmap PrepareResultBitmap(const TBitmap& source, const TResizeOptions& options) {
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
}

TBitmap PrepareImage(const std::string& path, const TResizeOptions& options) {
  return PrepareResultBitmap(LoadSourceBitmap(path), options);
}

std::string SaveOutputFile(TJPEGImage& jpeg, const std::string& storeFolder, const TOutputName& name,
                           int32_t namingMode) {
  if (namingMode == NamingSubFolderByPath) {
    std::string folder = OutputFolder(storeFolder, name, namingMode);
    if (!DirectoryExists(folder)) CreateDir(folder);
  }
  std::string path = OutputFilePath(storeFolder, name, namingMode);
  jpeg.SaveToFile(path);
  return path;
}

std::string ConvertRow(const std::string& sourcePath, int32_t rowIndex, int32_t rowCount, const TJobOptions& options) {
  if (!NeedsResampling(options.Resize) && UsableProcessorCount() > 1)
    return ConvertRowAlongside(sourcePath, rowIndex, rowCount, options);
  TJPEGImage jpeg;
  TBitmap result = PrepareImage(sourcePath, options.Resize);
  TOutputName name = BuildOutputName(sourcePath, rowIndex, rowCount, options.Naming);
  jpeg.Assign(result);
  jpeg.SetCompressionQuality(options.Quality);
  return SaveOutputFile(jpeg, options.StoreFolder, name, options.Naming.NamingMode);
}
