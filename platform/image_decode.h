#pragma once
// Decoding of the platform's own image formats (through Qt's image reader,
// behind this header) into a 24-bit or 32-bit bitmap.

#include <string>

class TStream;
class TBitmap;

// Reads the rest of the stream as an image of the given format ("bmp", "png",
// ...; empty lets the reader guess). Raises EInvalidGraphic when it cannot be read.
void DecodePlatformImage(TStream& stream, const std::string& format, TBitmap& target);
