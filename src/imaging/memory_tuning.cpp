#include "imaging/memory_tuning.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace mitoitin {

namespace {

// Room for the buffers of the pictures the program meets (a 5120 x 2880
// progressive JPEG needs 88 MB of coefficients); only what is touched is
// memory. A larger need grows the heap past it in ordinary pages.
constexpr std::size_t kHugePageHeap = std::size_t{512} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

void KeepPictureMemory() {
  // Large blocks come from the heap rather than from mappings of their own,
  // and a freed top of the heap is not trimmed. One arena for all threads:
  // the other arenas cannot hold a block of a large picture and would map it
  // afresh every time; the few big allocations per picture do not contend.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_ARENA_MAX, 1);
  // Grow the heap once and ask for huge pages on it: a first large picture
  // then takes a few hundred page faults instead of tens of thousands. The
  // freed block stays the heap's top, where the picture buffers are carved.
  void* block = std::malloc(kHugePageHeap);
  if (block == nullptr) return;
  const auto first = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t begin = (first + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (first + kHugePageHeap) & ~(kHugePage - 1);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  std::free(block);
}

}  // namespace mitoitin
