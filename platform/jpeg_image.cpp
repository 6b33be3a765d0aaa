#include "platform/jpeg_image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

// The encoder hands libjpeg the bitmap's blue, green, red rows as they are, which
// needs the extended input colour spaces.
#ifndef JCS_EXTENSIONS
#error "the JPEG writer needs a libjpeg with JCS_EXTENSIONS (JCS_EXT_BGR input)"
#endif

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
  int errorCode;     // libjpeg's message number after a failure
  bool outOfMemory;  // the output buffer could not grow
  bool abandoned;    // the rows' source gave up
  uint8_t* out;      // malloc'd output, owned by the caller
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

// The address of BGR row y of a picture, asked for top row first; null gives up.
using RowAt = const uint8_t* (*)(void* context, uint32_t y);

// Encodes BGR rows into e->out. On return, the encoded size, or 0 after a failure
// (errorCode or outOfMemory set) or when rowAt gave up (abandoned set).
size_t EncodeRows(Encoder* e, RowAt rowAt, void* context, uint32_t width, uint32_t height, int quality) {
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
  // The library reads blue, green, red itself; its colour conversion is the
  // one of RGB input, so the stream is the same.
  e->cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&e->cinfo);
  jpeg_set_quality(&e->cinfo, quality, TRUE);
  e->cinfo.dct_method = JDCT_FLOAT;
  jpeg_start_compress(&e->cinfo, TRUE);

  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = rowAt(context, y);
    if (!src) {
      e->abandoned = true;
      jpeg_destroy_compress(&e->cinfo);
      return 0;
    }
    // libjpeg only reads the rows it is given.
    JSAMPROW row = const_cast<JSAMPLE*>(src);
    jpeg_write_scanlines(&e->cinfo, &row, 1);
  }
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

// The outcome of one encoding: the encoded bytes, or what went wrong.
struct Encoded {
  OutputBuffer buffer;
  size_t size = 0;
  int errorCode = 0;
  bool outOfMemory = false;
  bool abandoned = false;

  // Raises the failure, if any.
  void Check() const {
    if (outOfMemory) throw EOutOfMemory(msg::OutOfMemory);
    if (size == 0) throw EJPEG(msg::JpegError, {errorCode});
  }
};

void Encode(RowAt rowAt, void* context, uint32_t width, uint32_t height, int quality, Encoded& result) {
  // A first guess of the output size; the buffer doubles when it runs full.
  size_t capacity = std::max<size_t>(static_cast<size_t>(width) * height / 4, 65536);
  result.buffer.data = static_cast<uint8_t*>(std::malloc(capacity));
  if (!result.buffer.data) {
    result.outOfMemory = true;
    return;
  }
  Encoder encoder{};
  encoder.out = result.buffer.data;
  encoder.outCapacity = capacity;
  result.size = EncodeRows(&encoder, rowAt, context, width, height, quality);
  result.buffer.data = encoder.out;  // it may have moved while growing
  result.errorCode = encoder.errorCode;
  result.outOfMemory = encoder.outOfMemory;
  result.abandoned = encoder.abandoned;
}

struct BitmapRows {
  const uint8_t* top;
  ptrdiff_t rowDistance;
  static const uint8_t* At(void* context, uint32_t y) {
    auto* rows = static_cast<BitmapRows*>(context);
    return rows->top + static_cast<ptrdiff_t>(y) * rows->rowDistance;
  }
};

// Encodes the picture. Raises EJPEG with libjpeg's message number, or
// EOutOfMemory when the buffer cannot grow.
void EncodePicture(const TBitmap& picture, int quality, Encoded& result) {
  TBitmap source(picture);
  if (source.PixelFormat() != pd24Bit) source.SetPixelFormat(pd24Bit);
  // The read-only row address keeps the pixels shared with the caller's bitmap.
  const TBitmap& pixels = source;
  BitmapRows rows{pixels.ScanLine(0), pixels.RowDistance()};
  Encode(BitmapRows::At, &rows, static_cast<uint32_t>(source.Width()), static_cast<uint32_t>(source.Height()), quality,
         result);
  result.Check();
}

const uint8_t* SourceRow(void* context, uint32_t y) { return static_cast<TJPEGRowSource*>(context)->Row(y); }

}  // namespace

void TJPEGImage::SetCompressionQuality(int quality) { quality_ = std::clamp(quality, 1, 100); }

struct TJPEGImage::Ahead : Encoded {};

void TJPEGImage::SaveToFile(const std::string& fileName) const {
  // The name is tried, and its temporary made, before anything is encoded, so a
  // name that cannot be created fails at once; the earlier file of that name is
  // replaced only by a complete one.
  TFileReplacement file(fileName);
  if (int error = file.Open()) CreateFailed(fileName, error);
  const Encoded* written = ahead_.get();
  Encoded encoded;
  if (!written && !Empty()) {
    EncodePicture(*this, quality_, encoded);
    written = &encoded;
  }
  if (written) {
    written->Check();
    if (file.Write(written->buffer.data, written->size) != 0) throw EWriteError(msg::WriteError);
  }
  if (file.Commit() != 0) throw EWriteError(msg::WriteError);
}

bool TJPEGImage::EncodeAhead(TJPEGRowSource& rows, uint32_t width, uint32_t height) {
  ahead_.reset();
  if (width == 0 || height == 0) return false;
  auto ahead = std::make_shared<Ahead>();
  Encode(SourceRow, &rows, width, height, quality_, *ahead);
  if (ahead->abandoned) return false;
  ahead_ = std::move(ahead);
  return true;
}

void TJPEGImage::ReadFromStream(TStream& stream) {
  TBitmap decoded;
  DecodePlatformImage(stream, "jpeg", decoded);
  Assign(decoded);
}
