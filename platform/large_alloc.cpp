/*
 * Blocks of 4 MB and more on Linux are mapped with mmap, aligned to 2 MB and advised to use huge
 * pages. Smaller blocks, other systems and sanitizer builds use operator new. Mapped(bytes) makes
 * that choice from the size alone, so FreeLarge must get the same byte count that was allocated.
 */
#include "platform/large_alloc.h"

#include <cstdint>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MapBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MapBlocks = false;
#else
constexpr bool MapBlocks = true;
#endif
#else
constexpr bool MapBlocks = true;
#endif

constexpr size_t HugePage = size_t{2} << 20;
// This is 4 MB, the smallest mapped block.
constexpr size_t MappedFrom = 2 * HugePage;

bool Mapped(size_t bytes) {
#if defined(__linux__)
  return MapBlocks && bytes >= MappedFrom;
#else
  (void)bytes;
  return false;
#endif
}

// For example, 5 MB rounds up to 6 MB.
size_t RoundUp(size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }

}  // namespace

void* AllocateLarge(size_t bytes) {
  if (!Mapped(bytes)) return ::operator new(bytes == 0 ? 1 : bytes);
#if defined(__linux__)
  // This keeps RoundUp(bytes) + HugePage from overflowing.
  if (bytes > SIZE_MAX - 2 * HugePage) throw std::bad_alloc();
  // Over-map by one huge page and trim, so the block starts on a huge-page boundary.
  const size_t size = RoundUp(bytes);
  void* raw = ::mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  auto start = reinterpret_cast<uintptr_t>(raw);
  // For example, a mapping starting 1 MB past a boundary loses its first 1 MB here and its last 1
  // MB below.
  uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
  if (aligned > start) ::munmap(raw, aligned - start);
  uintptr_t end = start + size + HugePage;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
#endif
}

void* AllocateLargeZeroed(size_t bytes) {
  void* block = AllocateLarge(bytes);
  // A fresh anonymous mapping is already zero, so only heap blocks are cleared.
  if (!Mapped(bytes)) std::memset(block, 0, bytes == 0 ? 1 : bytes);
  return block;
}

void FreeLarge(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (!Mapped(bytes)) {
    ::operator delete(block);
    return;
  }
#if defined(__linux__)
  ::munmap(block, RoundUp(bytes));
#endif
}
