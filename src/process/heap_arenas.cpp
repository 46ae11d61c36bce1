#include "process/heap_arenas.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace snipel {

void LimitHeapArenas() {
#if defined(__GLIBC__)
    // Whoever starts us may have chosen otherwise (MALLOC_ARENA_MAX).
    if (!std::getenv("MALLOC_ARENA_MAX"))
        ::mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace snipel
