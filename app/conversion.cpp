#include "app/conversion.h"

#include "platform/file_paths.h"
#include "platform/jpeg_image.h"
#include "platform/picture.h"
#include "resample/mitchell_kernel.h"
#include "resample/resampler.h"

TBitmap LoadSourceBitmap(const std::string& path) {
  TPicture holder;  // frees the reader and its picture on every way out
  LoadPictureFile(holder, path);
  const TGraphic& graphic = *holder.Graphic();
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
  TJPEGImage jpeg;
  TBitmap result = PrepareImage(sourcePath, options.Resize);
  TOutputName name = BuildOutputName(sourcePath, rowIndex, rowCount, options.Naming);
  jpeg.Assign(result);
  jpeg.SetCompressionQuality(options.Quality);
  return SaveOutputFile(jpeg, options.StoreFolder, name, options.Naming.NamingMode);
}
