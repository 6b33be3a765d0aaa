/*
 * Gives the reader base class its copy, its default answers to the class test and header read, and
 * the error and byte-swap helpers the readers use.
 */
#include "psd/graex_graphic.h"

#include <utility>

#include "platform/exceptions.h"
#include "platform/streams.h"

VANTRELL_GRAPHIC_CLASS(TJqGraexGraphic, TBitmap)

void TJqGraexGraphic::CopyFrom(const TBitmap& source) {
  // Properties are copied only when the source's dynamic type is a reader; copying a plain bitmap
  // leaves them as they were.
  if (const auto* reader = dynamic_cast<const TJqGraexGraphic*>(&source)) Properties = reader->Properties;
  Assign(source);
}

bool TJqGraexGraphic::AcceptsStream(TStream&) const { return false; }

bool TJqGraexGraphic::AcceptsFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  return AcceptsStream(stream);
}

bool TJqGraexGraphic::ReadHeaderInfo(TStream&, uint32_t) {
  Properties = TImageProperties{};
  Properties.Gamma = 1.0f;
  return false;
}

void RaiseFormatError(std::string_view format, std::initializer_list<FormatArg> args) {
  throw EInvalidGraphic(format, args);
}

void SwapWords16(void* words, size_t count) {
  auto* bytes = static_cast<uint8_t*>(words);
  for (size_t i = 0; i < count; ++i, bytes += 2) std::swap(bytes[0], bytes[1]);
}
