#include "imaging/memory_tuning.h"

#include <malloc.h>

namespace mitoitin {

void KeepPictureMemory() {
  // Large blocks come from the heap rather than from mappings of their own,
  // and a freed top of the heap is not trimmed. One arena for all threads:
  // the other arenas cannot hold a block of a large picture and would map it
  // afresh every time; the few big allocations per picture do not contend.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_ARENA_MAX, 1);
}

}  // namespace mitoitin
