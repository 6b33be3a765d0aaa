/*
 * Reads the stream's remaining bytes into memory, has Qt's image reader decode them, and copies
 * the pixels row by row into the target bitmap. Pictures with an alpha channel become 32-bit and
 * keep it; all others become 24-bit, and each pixel's red and blue bytes are swapped on the way.
 */
#include "platform/image_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

void DecodePlatformImage(TStream& stream, const std::string& format, TBitmap& target) {
  int64_t remaining = stream.Size() - stream.Position();
  // A position past the end reads as nothing left, rather than as a negative size.
  if (remaining < 0) remaining = 0;
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(remaining));
  stream.ReadBuffer(bytes.data(), static_cast<size_t>(remaining));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // An empty format gives a null format, so the reader guesses the format from the data.
  QImageReader reader(&buffer, format.empty() ? QByteArray() : QByteArray(format.c_str()));
  QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphic("Cannot load image: " + reader.errorString().toStdString());
  bool alpha = image.hasAlphaChannel();
  image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  target.SetPixelFormat(alpha ? pd32Bit : pd24Bit);
  target.SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const uchar* src = image.constScanLine(y);
    uint8_t* dst = target.ScanLine(y);
    if (alpha) {
      // ARGB32 is stored B, G, R, A on this little-endian machine, as a 32-bit bitmap is.
      std::memcpy(dst, src, 4 * static_cast<size_t>(image.width()));
    } else {
      for (int x = 0; x < image.width(); ++x) {
        // QImage RGB888 holds R, G, B and the bitmap holds B, G, R, so the pixel (10, 20, 30) is
        // stored as (30, 20, 10).
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
      }
    }
  }
}
