#pragma once
// Decoders of compressed picture data; TPackbitsRLEDecoder undoes byte-oriented
// run-length packing as the Photoshop reader meets it.

#include <cstdint>

// Base class of the decoders: Unpack and Pack are the codec, the begin and end
// hooks do nothing unless a decoder needs them.
class TDecoder {
 public:
  virtual ~TDecoder() = default;

  // Decodes at most packedSize bytes from source into at most unpackedSize bytes
  // at target. The caller guarantees both ranges. Neither position is advanced.
  virtual void UnpackData(const uint8_t*& source, uint8_t*& target, int32_t packedSize, int32_t unpackedSize) = 0;
  virtual void EndUnpack() {}
  virtual void BeginUnpack() {}
  virtual void PackData(const uint8_t* source, uint8_t* target, int32_t count, int32_t& storedCount) = 0;
  virtual void BeginPack() {}
  virtual void EndPack() {}
};

class TPackbitsRLEDecoder : public TDecoder {
 public:
  // Malformed data gives short output: a run cut short by either size ends the
  // decoding, and target bytes the data does not reach keep their contents.
  void UnpackData(const uint8_t*& source, uint8_t*& target, int32_t packedSize, int32_t unpackedSize) override;
  // Nothing here packs: writes nothing and leaves storedCount as it is.
  void PackData(const uint8_t* source, uint8_t* target, int32_t count, int32_t& storedCount) override;

  // UnpackData over 64-bit sizes, for the whole planes of a large document;
  // answers the number of bytes written.
  static uint64_t Unpack(const uint8_t* source, uint8_t* target, uint64_t packedSize, uint64_t unpackedSize);
};
