#include "psd/psd_graphic.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/exceptions.h"
#include "platform/large_alloc.h"
#include "platform/picture.h"
#include "platform/streams.h"
#include "psd/packbits.h"

VANTRELL_GRAPHIC_CLASS(TPSDGraphic, TJqGraexGraphic)

namespace {

constexpr size_t HeaderSize = 26;
constexpr const char* DocumentKind = "PSD or PDD";

uint16_t Big16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t Big32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return std::endian::native == std::endian::little ? SwapBytes32(v) : v;
}

uint16_t ReadBig16(TStream& stream) {
  uint8_t b[2];
  stream.ReadBuffer(b, sizeof b);
  return Big16(b);
}

uint32_t ReadBig32(TStream& stream) {
  uint8_t b[4];
  stream.ReadBuffer(b, sizeof b);
  return Big32(b);
}

// A product that sticks at the largest value instead of wrapping; every use
// compares it with a size that a stream or the memory could have.
uint64_t SatMul(uint64_t a, uint64_t b) {
  uint64_t r;
  return __builtin_mul_overflow(a, b, &r) ? std::numeric_limits<uint64_t>::max() : r;
}

uint64_t Remaining(TStream& stream) {
  int64_t r = stream.Size() - stream.Position();
  return r > 0 ? static_cast<uint64_t>(r) : 0;
}

template <class T>
std::unique_ptr<T[]> AllocateArray(uint64_t count) {
  if (count > std::numeric_limits<size_t>::max() / sizeof(T)) throw EOutOfMemory(msg::OutOfMemory);
  return WithPlatformOutOfMemory([count] { return std::unique_ptr<T[]>(new T[count]); });
}

std::unique_ptr<TLargeBuffer> AllocateBytes(uint64_t count) {
  if (count > std::numeric_limits<size_t>::max()) throw EOutOfMemory(msg::OutOfMemory);
  return WithPlatformOutOfMemory([count] { return std::make_unique<TLargeBuffer>(static_cast<size_t>(count)); });
}

// The planes that the colour path converts; the grey path reads one.
uint32_t PlanesOf(TColorModel model) {
  switch (model) {
    case cmRGB:
    case cmLab: return 3;
    case cmRGBA:
    case cmCMYK: return 4;
    default: return 1;
  }
}

[[noreturn]] void RaiseDocumentError() { RaiseFormatError(InvalidImageFormatMessage, {DocumentKind}); }

// The image data of a document, read through a small buffer of its own. Positions
// count from the start of the data and only move forward, so each buffer is read
// once; the planes of a large document never need to be held whole.
class TChunkReader {
 public:
  TChunkReader(TStream& stream, int64_t dataStart, uint64_t dataEnd)
      : stream_(stream),
        dataStart_(dataStart),
        end_(dataEnd),
        capacity_(static_cast<size_t>(std::min<uint64_t>(Capacity, dataEnd))),
        buffer_(AllocateArray<uint8_t>(capacity_)) {}

  uint64_t End() const { return end_; }

  // The byte at position, which lies below End().
  uint8_t Byte(uint64_t position) {
    if (position - start_ >= length_) Fill(position);
    return buffer_[position - start_];
  }

  // Copies count bytes from position to target, or only passes over them when
  // target is null; all of them lie below End().
  void Copy(uint64_t position, uint8_t* target, uint64_t count) {
    while (count > 0) {
      if (position - start_ >= length_) {
        if (!target) return;  // passing over needs no bytes
        Fill(position);
      }
      const uint64_t n = std::min(count, start_ + length_ - position);
      if (target) {
        std::memcpy(target, buffer_.get() + (position - start_), n);
        target += n;
      }
      position += n;
      count -= n;
    }
  }

 private:
  static constexpr size_t Capacity = size_t{512} << 10;

  void Fill(uint64_t position) {
    start_ = position;
    length_ = std::min<uint64_t>(capacity_, end_ - position);
    stream_.SetPosition(dataStart_ + static_cast<int64_t>(position));
    stream_.ReadBuffer(buffer_.get(), length_);
  }

  TStream& stream_;
  int64_t dataStart_;
  uint64_t end_;
  size_t capacity_;
  std::unique_ptr<uint8_t[]> buffer_;
  uint64_t start_ = 0;
  uint64_t length_ = 0;
};

// The PackBits decoder of one call over all the data, stopped at some byte of its
// output and resumable there. Resuming it at each plane's first byte decodes every
// plane on its own, row by row, into exactly what the single call writes there,
// also when runs cross rows or planes or the data ends early.
struct TPackBitsState {
  uint64_t Position = 0;  // the next packed byte
  uint64_t Literal = 0;   // bytes of a literal run still to be copied
  uint64_t Repeat = 0;    // times the repeated byte is still to be written
  uint8_t Value = 0;      // the repeated byte
  bool Ended = false;     // the single call has stopped: the rest of its output is 0
};

// Produces the next count bytes of the single call's output at target (or only
// passes over them when target is null).
void Advance(TPackBitsState& s, TChunkReader& packed, uint8_t* target, uint64_t count) {
  while (count > 0) {
    if (s.Repeat > 0) {
      const uint64_t n = std::min(s.Repeat, count);
      if (target) {
        std::memset(target, s.Value, n);
        target += n;
      }
      s.Repeat -= n;
      count -= n;
    } else if (s.Literal > 0) {
      const uint64_t n = std::min(s.Literal, count);
      packed.Copy(s.Position, target, n);
      if (target) target += n;
      s.Position += n;
      s.Literal -= n;
      count -= n;
    } else if (s.Ended || s.Position >= packed.End()) {
      s.Ended = true;
      if (target) std::memset(target, 0, count);
      return;
    } else {
      const int header = static_cast<int8_t>(packed.Byte(s.Position++));
      if (header >= 0) {
        // A literal run cut short by the end of the data ends the decoding after it.
        s.Literal = std::min<uint64_t>(static_cast<uint64_t>(header) + 1, packed.End() - s.Position);
      } else if (header != -128) {
        if (s.Position >= packed.End()) {
          s.Ended = true;
        } else {
          s.Value = packed.Byte(s.Position++);
          s.Repeat = static_cast<uint64_t>(1 - header);
        }
      }
    }
  }
}

}  // namespace

bool TPSDGraphic::AcceptsStream(TStream& stream) const {
  const int64_t position = stream.Position();
  bool accepted = false;
  try {
    if (stream.Size() - position > static_cast<int64_t>(HeaderSize)) {
      uint8_t h[HeaderSize];
      stream.ReadBuffer(h, sizeof h);
      std::string signature(reinterpret_cast<const char*>(h), 4);
      accepted = UpperCase(signature) == "8BPS" && Big16(h + 4) == 1;
    }
  } catch (...) {
    stream.SetPosition(position);
    throw;
  }
  stream.SetPosition(position);
  return accepted;
}

bool TPSDGraphic::ReadHeaderInfo(TStream& stream, uint32_t imageIndex) {
  TJqGraexGraphic::ReadHeaderInfo(stream, imageIndex);
  uint8_t h[HeaderSize];
  stream.ReadBuffer(h, sizeof h);
  if (std::memcmp(h, "8BPS", 4) != 0) return false;

  TImageProperties& p = Properties;
  p.Flags = {ifBigEndian};
  p.SampleBits = h[23];
  p.ChannelCount = h[13];
  p.SampleCount = std::min<uint8_t>(p.ChannelCount, 4);
  p.PixelBits = static_cast<uint8_t>(p.SampleCount * p.SampleBits);
  switch (Big16(h + 24)) {
    case 0:  // bitmap
      p.ColorModel = cmGray;
      p.Flags.Include(ifWhiteIsZero);
      break;
    case 1:  // greyscale
    case 8:  // duotone
      p.ColorModel = cmGray;
      break;
    case 2: p.ColorModel = cmIndexed; break;
    case 3:  // RGB
    case 7:  // multichannel
      p.ColorModel = Big16(h + 12) == 3 ? cmRGB : cmRGBA;
      break;
    case 4: p.ColorModel = cmCMYK; break;
    case 9: p.ColorModel = cmLab; break;
    default: p.ColorModel = cmUnknown; break;
  }
  p.Height = Big32(h + 14);
  p.Width = Big32(h + 18);
  // Colour-mode data, image resources, layer and mask information.
  for (int section = 0; section < 3; ++section) stream.Seek(ReadBig32(stream), TSeekOrigin::soCurrent);
  p.Compression = ReadBig16(stream) == 1 ? ckPackBits : ckNone;
  return true;
}

void TPSDGraphic::ReadFromStream(TStream& stream) {
  try {
    Load(stream);
  } catch (...) {
    Clear();
    throw;
  }
}

void TPSDGraphic::Load(TStream& stream) {
  Clear();
  StartPosition = stream.Position();
  if (!ReadHeaderInfo(stream, 0)) RaiseDocumentError();
  stream.SetPosition(StartPosition);
  uint8_t header[HeaderSize];
  stream.ReadBuffer(header, sizeof header);
  // Version 2 lays out its sections and byte counts differently, and an undefined
  // colour mode holds no picture we know: either would load as a blank or garbled
  // picture reported as a success.
  const TImageProperties& p = Properties;
  if (Big16(header + 4) != 1 || p.ColorModel == cmUnknown) RaiseDocumentError();

  ProgressArea = Rect(0, 0, static_cast<int32_t>(p.Width), 1);
  Progress(TProgressStage::psStarting, 0, false, ProgressArea, "Preparing...");

  const bool greyPath = p.ColorModel == cmGray || p.ColorModel == cmIndexed;
  SetUpColorManager(greyPath);
  const uint32_t planes = greyPath ? 1 : PlanesOf(p.ColorModel);
  CheckPlanesAndDepth(planes);

  const uint64_t width = p.Width;
  const uint64_t height = p.Height;
  const uint64_t rowBytes = p.SampleBits == 1 ? (width + 7) / 8 : width * (p.SampleBits / 8);
  const uint64_t planeBytes = SatMul(rowBytes, height);

  SkipToImageData(stream);
  const TByteCounts counts = CheckDataSize(stream, planeBytes, planes, greyPath);

  if (width > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
      height > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    throw EOutOfMemory(msg::OutOfMemory);
  // A document holds at least one pixel; one of no area would become an empty
  // picture, and an empty output file reported as converted.
  if (width == 0 || height == 0) RaiseDocumentError();
  SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  Progress(TProgressStage::psEnding, 0, false, ProgressArea, "");

  try {
    if (greyPath)
      ReadGreyRows(stream, counts.Counts.get(), counts.PackedTotal, static_cast<size_t>(rowBytes));
    else
      ReadColorPlanes(stream, counts.Counts.get(), counts.PackedTotal, planes, static_cast<size_t>(planeBytes));
  } catch (...) {
    Progress(TProgressStage::psEnding, 0, false, ProgressArea, "");
    throw;
  }
  Progress(TProgressStage::psEnding, 0, false, ProgressArea, "");
}

void TPSDGraphic::SetUpColorManager(bool greyPath) {
  const TImageProperties& p = Properties;
  const TColorModel model = p.ColorModel;
  TColorManager& cm = ColorManager;
  cm.SourceFlags = {cfSwapBytes};
  cm.SetSourceSampleBits(p.SampleBits);
  cm.SetTargetSampleBits(p.SampleBits == 16 ? 8 : p.SampleBits);
  const uint8_t samples = greyPath ? std::min<uint8_t>(p.SampleCount, 1) : p.SampleCount;
  cm.SetSourceSampleCount(samples);
  cm.SetTargetSampleCount(samples);
  cm.SetSourceModel(model);
  switch (model) {
    case cmIndexed:
    case cmGray: cm.SetTargetModel(model); break;
    case cmRGB: cm.SetTargetModel(cmBGR); break;
    case cmRGBA: cm.SetTargetModel(cmBGRA); break;
    case cmCMYK:
      cm.SetTargetModel(cmBGR);
      cm.SetTargetSampleCount(3);
      break;
    case cmLab:
      cm.SourceFlags.Include(cfLabLightnessScaled);
      cm.SourceFlags.Include(cfLabChromaBiased);
      cm.SetTargetModel(cmBGR);
      cm.SetTargetSampleCount(3);
      break;
    default: break;
  }
  SetPixelFormat(cm.PixelFormatFor(1));
}

void TPSDGraphic::CheckPlanesAndDepth(uint32_t planes) const {
  const TImageProperties& p = Properties;
  // The converters read a plane for each sample of the model, so a document with
  // fewer channels would be read beyond its data.
  if (p.ChannelCount < planes) TColorManager::RaiseColorError(InvalidSampleCountMessage);
  // Rows are defined for 1, 8 and 16 bits of grey, 1 and 8 bits of palette index,
  // and 8 and 16 bits of colour; any other depth would give a blank picture.
  const TColorModel model = p.ColorModel;
  const uint8_t bits = p.SampleBits;
  const bool depthServed = model == cmGray      ? bits == 1 || bits == 8 || bits == 16
                           : model == cmIndexed ? bits == 1 || bits == 8
                                                : bits == 8 || bits == 16;
  if (!depthServed) RaiseDocumentError();
}

void TPSDGraphic::SkipToImageData(TStream& stream) {
  const TColorModel model = Properties.ColorModel;
  const uint32_t colorDataLength = ReadBig32(stream);
  if (model == cmIndexed) {
    ReadIndexedPalette(stream, colorDataLength);
  } else {
    if (model == cmGray) SetPalette(ColorManager.BuildGrayPalette(Properties.Flags.Contains(ifWhiteIsZero)));
    stream.Seek(colorDataLength, TSeekOrigin::soCurrent);
  }
  stream.Seek(ReadBig32(stream), TSeekOrigin::soCurrent);
  // The layer section, then the compression word already in Properties.
  stream.Seek(static_cast<int64_t>(ReadBig32(stream)) + 2, TSeekOrigin::soCurrent);
}

TPSDGraphic::TByteCounts TPSDGraphic::CheckDataSize(TStream& stream, uint64_t planeBytes, uint32_t planes,
                                                    bool greyPath) const {
  const TImageProperties& p = Properties;
  // Every size below is checked against what the stream still holds before anything
  // of that size is allocated, so a forged header costs no memory.
  TByteCounts counts;
  const uint64_t needed = SatMul(planeBytes, planes);
  if (needed == std::numeric_limits<uint64_t>::max()) throw EOutOfMemory(msg::OutOfMemory);
  if (p.Compression == ckPackBits) {
    const uint64_t height = p.Height;
    const uint64_t countCount = SatMul(height, p.ChannelCount);
    if (SatMul(countCount, 2) > Remaining(stream)) throw EReadError(msg::ReadError);
    counts.Counts = AllocateArray<uint16_t>(countCount);
    stream.ReadBuffer(counts.Counts.get(), countCount * 2);
    if constexpr (std::endian::native == std::endian::little) SwapWords16(counts.Counts.get(), countCount);
    const uint64_t usedCounts = greyPath ? height : countCount;
    for (uint64_t i = 0; i < usedCounts; ++i) counts.PackedTotal += counts.Counts[i];
    if (counts.PackedTotal > Remaining(stream)) throw EReadError(msg::ReadError);
    // A packed byte gives at most 64 bytes: data this short cannot hold the picture
    // the header declares, only a mostly blank one.
    if (SatMul(counts.PackedTotal, 64) < needed) RaiseDocumentError();
  } else if (SatMul(planeBytes, greyPath ? 1 : p.ChannelCount) > Remaining(stream)) {
    throw EReadError(msg::ReadError);
  }
  return counts;
}

void TPSDGraphic::ReadIndexedPalette(TStream& stream, uint32_t length) {
  if (length > Remaining(stream)) throw EReadError(msg::ReadError);
  // Three planes of length div 3 bytes (red, green, blue), of which a palette uses
  // at most 256 entries; only those are read.
  const int64_t start = stream.Position();
  const uint32_t planeLength = length / 3;
  const uint32_t used = std::min<uint32_t>(planeLength, MaxPaletteEntries);
  uint8_t table[3][MaxPaletteEntries] = {};
  for (int i = 0; i < 3; ++i) {
    stream.SetPosition(start + static_cast<int64_t>(i) * planeLength);
    stream.ReadBuffer(table[i], used);
  }
  stream.SetPosition(start + length);
  const uint8_t* source[3] = {table[0], table[1], table[2]};
  SetPalette(ColorManager.BuildColorPalette(source, plPlanar8, used, false));
}

void TPSDGraphic::ReadGreyRows(TStream& stream, const uint16_t* byteCounts, uint64_t packedTotal, size_t rowBytes) {
  Progress(TProgressStage::psStarting, 0, false, ProgressArea, "Transfering...");
  const uint32_t height = Properties.Height;
  // 16-bit rows are twice as long as the bitmap's 8-bit row: they are scaled from a
  // row of their own, v div 257 as for every 16-bit sample. The other rows go
  // straight into the bitmap.
  const bool wide = Properties.SampleBits == 16;
  std::unique_ptr<uint8_t[]> wideRow = wide ? AllocateArray<uint8_t>(rowBytes) : nullptr;
  std::unique_ptr<TLargeBuffer> packed;
  if (byteCounts) {
    packed = AllocateBytes(packedTotal);
    stream.ReadBuffer(packed->Data(), packedTotal);
  }
  const uint8_t* source = packed ? packed->Data() : nullptr;
  for (uint32_t r = 0; r < height; ++r) {
    uint8_t* line = ScanLine(static_cast<int32_t>(r));
    uint8_t* target = wide ? wideRow.get() : line;
    if (byteCounts) {
      if (wide) std::memset(target, 0, rowBytes);
      // The next row starts count bytes on, whatever the decoder consumed.
      TPackbitsRLEDecoder::Unpack(source, target, byteCounts[r], rowBytes);
      source += byteCounts[r];
    } else {
      stream.ReadBuffer(target, rowBytes);
    }
    if (wide) {
      // High byte first, as the colour manager's swapping 16-to-8 sample converter takes it.
      for (uint32_t x = 0; x < Properties.Width; ++x) {
        const uint8_t* p = target + 2 * size_t{x};
        line[x] = static_cast<uint8_t>(ColorManager.SampleSwapScale16To8(static_cast<uint16_t>(p[0] | p[1] << 8)));
      }
    }
    RowDone(r);
  }
}

void TPSDGraphic::ReadColorPlanes(TStream& stream, const uint16_t* byteCounts, uint64_t packedTotal, uint32_t planes,
                                  size_t planeBytes) {
  if (DecodeWholeData)
    ReadWholeColorPlanes(stream, byteCounts, packedTotal, planes, planeBytes);
  else
    StreamColorPlanes(stream, byteCounts, packedTotal, planes, planeBytes);
}

void TPSDGraphic::StreamColorPlanes(TStream& stream, const uint16_t* byteCounts, uint64_t packedTotal, uint32_t planes,
                                    size_t planeBytes) {
  Progress(TProgressStage::psStarting, 0, false, ProgressArea, "Loading data...");
  const int64_t dataStart = stream.Position();
  const uint64_t dataEnd = byteCounts ? packedTotal : uint64_t{planeBytes} * planes;
  // Where the single call over all the data would be on reaching each plane: one
  // pass over the headers of every plane but the last.
  TPackBitsState start[4];
  if (byteCounts) {
    TChunkReader headers(stream, dataStart, dataEnd);
    TPackBitsState s;
    for (uint32_t i = 1; i < planes; ++i) {
      Advance(s, headers, nullptr, planeBytes);
      start[i] = s;
    }
  }
  Progress(TProgressStage::psEnding, 0, false, ProgressArea, "");
  Progress(TProgressStage::psStarting, 0, false, ProgressArea, "Transfering...");

  const uint32_t width = Properties.Width;
  const uint32_t height = Properties.Height;
  const size_t stride = static_cast<size_t>(width) * (Properties.SampleBits / 8);
  std::unique_ptr<uint8_t[]> rows = AllocateArray<uint8_t>(uint64_t{stride} * planes);
  std::vector<TChunkReader> readers;
  readers.reserve(planes);
  for (uint32_t i = 0; i < planes; ++i) readers.emplace_back(stream, dataStart, dataEnd);
  const bool cmyk = Properties.ColorModel == cmCMYK;
  const uint8_t* row[4];
  for (uint32_t i = 0; i < planes; ++i) row[i] = rows.get() + i * stride;
  for (uint32_t r = 0; r < height; ++r) {
    for (uint32_t i = 0; i < planes; ++i) {
      uint8_t* target = rows.get() + i * stride;
      if (byteCounts)
        Advance(start[i], readers[i], target, stride);
      else
        readers[i].Copy(i * uint64_t{planeBytes} + r * uint64_t{stride}, target, stride);
      // CMYK documents store 255 minus each ink.
      if (cmyk)
        for (size_t x = 0; x < stride; ++x) target[x] = static_cast<uint8_t>(255 - target[x]);
    }
    ColorManager.ConvertPixelRow(TSourcePointers(row, planes), ScanLine(static_cast<int32_t>(r)), width, 255);
    RowDone(r);
  }
  // Where reading all the data at once leaves the stream.
  stream.SetPosition(dataStart + static_cast<int64_t>(dataEnd));
}

void TPSDGraphic::ReadWholeColorPlanes(TStream& stream, const uint16_t* byteCounts, uint64_t packedTotal,
                                       uint32_t planes, size_t planeBytes) {
  Progress(TProgressStage::psStarting, 0, false, ProgressArea, "Loading data...");
  // Only the planes that are converted are kept; further channels (alpha beyond the
  // fourth, saved selections) are not needed for the picture.
  const size_t dataBytes = planeBytes * planes;
  std::unique_ptr<TLargeBuffer> planeBuffer = AllocateBytes(dataBytes);
  uint8_t* const data = planeBuffer->Data();
  if (byteCounts) {
    std::unique_ptr<TLargeBuffer> packed = AllocateBytes(packedTotal);
    stream.ReadBuffer(packed->Data(), packedTotal);
    // One run over all rows: a row that unpacks short shifts the rest of the data.
    uint64_t written = TPackbitsRLEDecoder::Unpack(packed->Data(), data, packedTotal, dataBytes);
    std::memset(data + written, 0, dataBytes - written);
  } else {
    stream.ReadBuffer(data, dataBytes);
  }
  Progress(TProgressStage::psEnding, 0, false, ProgressArea, "");
  Progress(TProgressStage::psStarting, 0, false, ProgressArea, "Transfering...");

  // CMYK documents store 255 minus each ink.
  if (Properties.ColorModel == cmCMYK)
    for (size_t i = 0; i < dataBytes; ++i) data[i] = static_cast<uint8_t>(255 - data[i]);

  const uint32_t width = Properties.Width;
  const uint32_t height = Properties.Height;
  const size_t stride = static_cast<size_t>(width) * (Properties.SampleBits / 8);
  const uint8_t* row[4];
  for (uint32_t r = 0; r < height; ++r) {
    for (uint32_t i = 0; i < planes; ++i) row[i] = data + i * planeBytes + r * stride;
    ColorManager.ConvertPixelRow(TSourcePointers(row, planes), ScanLine(static_cast<int32_t>(r)), width, 255);
    RowDone(r);
  }
}

void TPSDGraphic::RowDone(uint32_t row) {
  const uint64_t height = Properties.Height;
  const auto percent = static_cast<uint8_t>((uint64_t{row} * 100 + height / 2) / height);
  Progress(TProgressStage::psRunning, percent, true, ProgressArea, "");
  ++ProgressArea.Top;
  ++ProgressArea.Bottom;
}
