#include "base/memory_pages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace kivo {

void MapForWriting(void* block, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Below a few pages the call costs more than the faults it saves.
    if (!block || page == 0 || bytes < 16 * page) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) / page * page;
    if (end > start)
        (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace kivo
