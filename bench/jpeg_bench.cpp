// JPEG encoding speed of TJPEGImage::SaveToFile against libjpeg-turbo's cjpeg
// (same settings: -quality 90 -baseline -dct float) on the same pixels, in
// megapixels per second of wall time ("MP/s") and of processor time ("CPU MP/s",
// user and system time of this process or of the cjpeg child, which stays fair
// on a loaded machine). cjpeg's figures include its process start and the
// reading of its PPM input. BM_Libjpeg is the floor: libjpeg alone, in this
// process, from ready RGB rows into memory, with no file.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cstdio>

#include <jpeglib.h>

#include "platform/bitmap.h"
#include "platform/jpeg_image.h"
#include "support/pictures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int Quality = 90;

fs::path Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "vantrell-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

// A new output file for every run, as a conversion writes one file per row:
// replacing the same file again and again would time the file system's
// truncation instead of the encoder. The files go when the benchmark ends.
class OutputNames {
 public:
  explicit OutputNames(std::string stem) : stem_(std::move(stem)) {}
  ~OutputNames() {
    for (int i = 0; i < count_; ++i) fs::remove(Name(i));
  }
  std::string Next() { return Name(count_++); }
  std::string Last() const { return Name(count_ - 1); }

 private:
  std::string Name(int i) const { return (Folder() / (stem_ + "-" + std::to_string(i) + ".jpg")).string(); }
  std::string stem_;
  int count_ = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }
double CpuSeconds(const rusage& r) { return Seconds(r.ru_utime) + Seconds(r.ru_stime); }

double SelfCpuSeconds() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return CpuSeconds(r);
}

void SetRates(benchmark::State& state, int32_t width, int32_t height, double cpuSeconds) {
  double megapixels = width * static_cast<double>(height) / 1e6;
  state.counters["MP/s"] = benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
  if (cpuSeconds > 0) state.counters["CPU MP/s"] = megapixels * static_cast<double>(state.iterations()) / cpuSeconds;
}

void BM_TJPEGImage(benchmark::State& state) {
  auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  TBitmap picture = test_pictures::NoisyGradients(width, height);
  OutputNames names("ours");
  double cpuStart = SelfCpuSeconds();
  for (auto _ : state) {
    TJPEGImage jpeg;
    jpeg.Assign(picture);
    jpeg.SetCompressionQuality(Quality);
    jpeg.SaveToFile(names.Next());
  }
  SetRates(state, width, height, SelfCpuSeconds() - cpuStart);
  state.counters["bytes"] = static_cast<double>(fs::file_size(names.Last()));
}

void BM_Libjpeg(benchmark::State& state) {
  auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  TBitmap picture = test_pictures::NoisyGradients(width, height);
  std::vector<JSAMPLE> rgb(static_cast<size_t>(width) * height * 3);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = picture.ScanLine(y);
    JSAMPLE* out = rgb.data() + static_cast<size_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x) {
      out[3 * x] = row[3 * x + 2];
      out[3 * x + 1] = row[3 * x + 1];
      out[3 * x + 2] = row[3 * x];
    }
  }
  double cpuStart = SelfCpuSeconds();
  unsigned long size = 0;
  for (auto _ : state) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, Quality, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = rgb.data() + static_cast<size_t>(cinfo.next_scanline) * width * 3;
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
  SetRates(state, width, height, SelfCpuSeconds() - cpuStart);
  state.counters["bytes"] = static_cast<double>(size);
}

void BM_Cjpeg(benchmark::State& state) {
  auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  fs::path ppm = Folder() / ("in-" + std::to_string(width) + ".ppm");
  test_pictures::WritePpm(test_pictures::NoisyGradients(width, height), ppm);
  std::string q = std::to_string(Quality), in = ppm.string();
  OutputNames names("cjpeg");
  double childCpu = 0;
  for (auto _ : state) {
    std::string out = names.Next();
    const char* argv[] = {"cjpeg", "-quality", q.c_str(),   "-baseline", "-dct",
                          "float", "-outfile", out.c_str(), in.c_str(),  nullptr};
    pid_t pid;
    int status = 0;
    rusage usage{};
    if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0 ||
        wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("cjpeg did not run");
      break;
    }
    childCpu += CpuSeconds(usage);
  }
  SetRates(state, width, height, childCpu);
  state.counters["bytes"] = static_cast<double>(fs::file_size(names.Last()));
}

}  // namespace

BENCHMARK(BM_TJPEGImage)->Args({6000, 4000})->Args({1024, 768})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libjpeg)->Args({6000, 4000})->Args({1024, 768})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cjpeg)->Args({6000, 4000})->Args({1024, 768})->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
}
