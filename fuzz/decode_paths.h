#pragma once
// Loads the same bytes twice, once with the reader's streamed row-by-row decoding
// and once with the whole data unpacked in one call, and tells how the outcomes
// differ: both must give the same picture, or both the same error.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"

namespace decodepaths {

struct Outcome {
  bool Loaded = false;
  bool OutOfMemory = false;
  std::string Error;  // class and message of a failure
  int64_t EndPosition = 0;
};

inline Outcome Load(TPSDGraphic& reader, const uint8_t* data, size_t size) {
  TMemoryStream stream(data, size);
  Outcome o;
  try {
    reader.ReadFromStream(stream);
    o.Loaded = true;
    o.EndPosition = stream.Position();
  } catch (const EOutOfMemory&) {
    o.OutOfMemory = true;
  } catch (const Exception& e) {
    o.Error = std::string(typeid(e).name()) + ": " + e.Message();
  }
  return o;
}

// Empty when both ways agree; otherwise what differs. A lack of memory on either
// side says nothing about the decoding and counts as agreement.
inline std::string Compare(const uint8_t* data, size_t size) {
  TPSDGraphic streamed;
  TPSDGraphic whole;
  whole.DecodeWholeData = true;
  const Outcome a = Load(streamed, data, size);
  const Outcome b = Load(whole, data, size);
  if (a.OutOfMemory || b.OutOfMemory) return {};
  if (a.Loaded != b.Loaded) return "one way loads, the other fails: " + a.Error + b.Error;
  if (!a.Loaded) return a.Error == b.Error ? std::string() : "errors differ: " + a.Error + " / " + b.Error;
  if (a.EndPosition != b.EndPosition) return "stream left at different positions";
  if (streamed.Width() != whole.Width() || streamed.Height() != whole.Height()) return "sizes differ";
  if (streamed.PixelFormat() != whole.PixelFormat()) return "pixel formats differ";
  if (streamed.Palette() != whole.Palette()) return "palettes differ";
  const size_t rowBytes = BytesPerScanLine(streamed.Width(), streamed.PixelFormat());
  const TPSDGraphic& s = streamed;
  const TPSDGraphic& w = whole;
  for (int32_t y = 0; y < s.Height() && rowBytes > 0; ++y)
    if (std::memcmp(s.ScanLine(y), w.ScanLine(y), rowBytes) != 0) return "row " + std::to_string(y) + " differs";
  return {};
}

}  // namespace decodepaths
