#pragma once
// Memory for big pictures. Blocks of a few megabytes and more are mapped on their own
// and, on Linux, asked for huge pages: first touching a fresh block then costs one
// fault per 2 MB instead of one per 4 KB, which dominates decoding otherwise. Under
// AddressSanitizer every block comes from the ordinary heap, so overflows stay visible.

#include <cstddef>
#include <memory>

// Raise std::bad_alloc when the memory cannot be had.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* block, size_t bytes) noexcept;

template <class T>
struct TLargeAllocator {
  using value_type = T;
  TLargeAllocator() = default;
  template <class U>
  TLargeAllocator(const TLargeAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
  template <class U>
  friend bool operator==(const TLargeAllocator&, const TLargeAllocator<U>&) noexcept {
    return true;
  }
};

// An uninitialised block of bytes from AllocateLarge, freed with its owner.
class TLargeBuffer {
 public:
  explicit TLargeBuffer(size_t bytes) : data_(static_cast<uint8_t*>(AllocateLarge(bytes))), size_(bytes) {}
  ~TLargeBuffer() { FreeLarge(data_, size_); }
  TLargeBuffer(const TLargeBuffer&) = delete;
  TLargeBuffer& operator=(const TLargeBuffer&) = delete;
  uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }

 private:
  uint8_t* data_;
  size_t size_;
};
