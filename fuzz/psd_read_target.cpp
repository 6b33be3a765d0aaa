/*
 * Decodes the bytes from memory as a Photoshop document and turns a platform exception into its
 * message. On success it reads the first byte of every row, so a row that cannot be read shows as
 * a crash or sanitizer report.
 */
#include "fuzz/psd_read_target.h"

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "psd/psd_graphic.h"

std::string ReadPsdInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(data, size);
  TPSDGraphic reader;
  try {
    reader.ReadFromStream(stream);
  } catch (const Exception& e) {
    return e.Message();
  }
  // Every row of a loaded picture must be there to be read.
  unsigned sum = 0;
  if (reader.Width() > 0)
    for (int32_t y = 0; y < reader.Height(); ++y) sum += reader.ScanLine(y)[0];
  volatile unsigned touched = sum;
  (void)touched;
  return "loaded " + std::to_string(reader.Width()) + " x " + std::to_string(reader.Height());
}
