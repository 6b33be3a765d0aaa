#pragma once
// Memory for big pictures. Blocks of a few megabytes and more are mapped on their own
// and, on Linux, asked for huge pages: first touching a fresh block then costs one
// fault per 2 MB instead of one per 4 KB, which dominates decoding otherwise. Under
// AddressSanitizer every block comes from the ordinary heap, so overflows stay visible.

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

// Raise std::bad_alloc when the memory cannot be had.
void* AllocateLarge(size_t bytes);
// The same, with every byte 0; a freshly mapped block is so already, which spares
// a pass over memory that has not been touched yet.
void* AllocateLargeZeroed(size_t bytes);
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

// For containers of bytes whose new elements are 0: the memory comes zeroed, so
// making room for elements writes nothing.
template <class T>
struct TZeroedLargeAllocator : TLargeAllocator<T> {
  TZeroedLargeAllocator() = default;
  template <class U>
  TZeroedLargeAllocator(const TZeroedLargeAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLargeZeroed(n * sizeof(T)));
  }
  // Default-initialises, which for bytes leaves the zero in place.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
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
