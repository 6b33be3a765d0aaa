#include "platform/jpeg_image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/exceptions.h"
#include "platform/file_writing.h"
#include "platform/image_decode.h"
#include "platform/streams.h"

VANTRELL_GRAPHIC_CLASS(TJPEGImage, TBitmap)

namespace {

// Everything one encoding needs, in plain C types: libjpeg leaves by longjmp, so
// no object with a destructor may live in the frames it jumps over.
struct Encoder {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  jpeg_destination_mgr dest;
  jmp_buf escape;
  int errorCode;       // libjpeg's message number after a failure
  bool outOfMemory;    // the output buffer could not grow
  uint8_t* out;        // malloc'd output, owned by the caller
  size_t outCapacity;
};

Encoder* EncoderOf(j_common_ptr cinfo) {
  return reinterpret_cast<Encoder*>(reinterpret_cast<char*>(cinfo) - offsetof(Encoder, cinfo));
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  Encoder* e = EncoderOf(cinfo);
  e->errorCode = cinfo->err->msg_code;
  std::longjmp(e->escape, 1);
}

// Warnings and trace messages go nowhere.
void OutputMessage(j_common_ptr) {}

void InitDestination(j_compress_ptr cinfo) {
  Encoder* e = EncoderOf(reinterpret_cast<j_common_ptr>(cinfo));
  cinfo->dest->next_output_byte = e->out;
  cinfo->dest->free_in_buffer = e->outCapacity;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  Encoder* e = EncoderOf(reinterpret_cast<j_common_ptr>(cinfo));
  size_t used = e->outCapacity;  // libjpeg calls this only when the buffer is full
  size_t capacity = used * 2;
  auto* grown = static_cast<uint8_t*>(std::realloc(e->out, capacity));
  if (!grown) {
    e->outOfMemory = true;
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  }
  e->out = grown;
  e->outCapacity = capacity;
  cinfo->dest->next_output_byte = grown + used;
  cinfo->dest->free_in_buffer = capacity - used;
  return TRUE;
}

void TermDestination(j_compress_ptr) {}

// Encodes BGR rows (top row first, rowDistance apart) into e->out. On return,
// the encoded size, or 0 after a failure (errorCode or outOfMemory set).
size_t EncodeRows(Encoder* e, const uint8_t* top, ptrdiff_t rowDistance, uint32_t width, uint32_t height,
                  int quality) {
  e->cinfo.err = jpeg_std_error(&e->err);
  e->err.error_exit = ErrorExit;
  e->err.output_message = OutputMessage;
  e->dest.init_destination = InitDestination;
  e->dest.empty_output_buffer = EmptyOutputBuffer;
  e->dest.term_destination = TermDestination;
  if (setjmp(e->escape)) {
    jpeg_destroy_compress(&e->cinfo);
    return 0;
  }
  jpeg_create_compress(&e->cinfo);
  e->cinfo.dest = &e->dest;
  e->cinfo.image_width = width;
  e->cinfo.image_height = height;
  e->cinfo.input_components = 3;
#ifdef JCS_EXTENSIONS
  // The library reads blue, green, red itself; its colour conversion is the
  // one of RGB input, so the stream is the same.
  e->cinfo.in_color_space = JCS_EXT_BGR;
#else
  e->cinfo.in_color_space = JCS_RGB;
#endif
  jpeg_set_defaults(&e->cinfo);
  jpeg_set_quality(&e->cinfo, quality, TRUE);
  e->cinfo.dct_method = JDCT_FLOAT;
  jpeg_start_compress(&e->cinfo, TRUE);

#ifdef JCS_EXTENSIONS
  for (uint32_t y = 0; y < height; ++y) {
    // libjpeg only reads the rows it is given.
    JSAMPROW row = const_cast<JSAMPLE*>(top + static_cast<ptrdiff_t>(y) * rowDistance);
    jpeg_write_scanlines(&e->cinfo, &row, 1);
  }
#else
  JSAMPARRAY row = (*e->cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&e->cinfo), JPOOL_IMAGE,
                                                 width * 3, 1);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = top + static_cast<ptrdiff_t>(y) * rowDistance;
    JSAMPLE* dst = row[0];
    for (uint32_t x = 0; x < width; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
    jpeg_write_scanlines(&e->cinfo, row, 1);
  }
#endif
  jpeg_finish_compress(&e->cinfo);
  size_t size = e->outCapacity - e->dest.free_in_buffer;
  jpeg_destroy_compress(&e->cinfo);
  return size;
}

// Owns the malloc'd output of an encoding.
struct OutputBuffer {
  uint8_t* data = nullptr;
  ~OutputBuffer() { std::free(data); }
};

[[noreturn]] void CreateFailed(const std::string& fileName, int error) {
  throw EFCreateError(msg::FCreateError, {ExpandFileName(fileName), SysErrorMessage(error)});
}

// Encodes the picture into buffer; returns the size. Raises EJPEG with
// libjpeg's message number, or EOutOfMemory when the buffer cannot grow.
size_t EncodePicture(const TBitmap& picture, int quality, OutputBuffer& buffer) {
  TBitmap source(picture);
  if (source.PixelFormat() != pd24Bit) source.SetPixelFormat(pd24Bit);
  uint32_t width = static_cast<uint32_t>(source.Width());
  uint32_t height = static_cast<uint32_t>(source.Height());

  // A first guess of the output size; the buffer doubles when it runs full.
  size_t capacity = std::max<size_t>(static_cast<size_t>(width) * height / 4, 65536);
  buffer.data = static_cast<uint8_t*>(std::malloc(capacity));
  if (!buffer.data) throw EOutOfMemory(msg::OutOfMemory);

  Encoder encoder{};
  encoder.out = buffer.data;
  encoder.outCapacity = capacity;
  // The read-only row address keeps the pixels shared with the caller's bitmap.
  const TBitmap& pixels = source;
  size_t size = EncodeRows(&encoder, pixels.ScanLine(0), pixels.RowDistance(), width, height, quality);
  buffer.data = encoder.out;  // it may have moved while growing
  if (encoder.outOfMemory) throw EOutOfMemory(msg::OutOfMemory);
  if (size == 0) throw EJPEG(msg::JpegError, {encoder.errorCode});
  return size;
}

}  // namespace

void TJPEGImage::SetCompressionQuality(int quality) { quality_ = std::clamp(quality, 1, 100); }

void TJPEGImage::SaveToFile(const std::string& fileName) const {
  // The name is tried, and its temporary made, before anything is encoded, so a
  // name that cannot be created fails at once; the earlier file of that name is
  // replaced only by a complete one.
  TFileReplacement file(fileName);
  if (int error = file.Open()) CreateFailed(fileName, error);
  if (!Empty()) {
    OutputBuffer buffer;
    size_t size = EncodePicture(*this, quality_, buffer);
    if (file.Write(buffer.data, size) != 0) throw EWriteError(msg::WriteError);
  }
  if (file.Commit() != 0) throw EWriteError(msg::WriteError);
}

void TJPEGImage::ReadFromStream(TStream& stream) {
  TBitmap decoded;
  DecodePlatformImage(stream, "jpeg", decoded);
  Assign(decoded);
}
