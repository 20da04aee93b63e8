#include "base/memory_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace kivo {

namespace {

/// The bytes of freed memory the heap keeps since UseLargePagesForHeap (0 before).
std::size_t g_heapKeeps = 0;

} // namespace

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

void UseLargePagesForHeap(std::size_t bytes) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_SANITIZER_ALLOCATOR 1 // the sanitizer's allocator, which has no heap to grow
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIVO_SANITIZER_ALLOCATOR 1
#endif
#if defined(M_MMAP_THRESHOLD) && defined(MADV_HUGEPAGE) && !defined(KIVO_SANITIZER_ALLOCATOR)
    constexpr std::uintptr_t kLarge = 2u << 20;
    constexpr std::uintptr_t kWord = sizeof(std::size_t);
    static bool done = false;
    if (done || bytes < kLarge || bytes > (1u << 30)) return;
    done = true;
    // The free block at the top of the heap; the allocator's own words just below the first
    // large page, so that nothing in it is written before it is marked.
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t topFree = mallinfo2().keepcost;
    if (topFree > top) return;
    const std::uintptr_t topStart = top - topFree;
    std::uintptr_t aligned = (top + kLarge - 1) / kLarge * kLarge;
    if (aligned - topStart < 32 * kWord) aligned += kLarge;
    // The allocator takes blocks of at most 32 MB from the heap.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::min<std::size_t>(bytes, 32u << 20)));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes));
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    // A block up to the first large page, never written and never freed; allocating it grows
    // the heap by the given number of bytes, and what is allocated next lies in large pages.
    static void* const below = std::malloc(aligned - 4 * kWord - topStart - kWord);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (below && end > aligned)
        (void)madvise(reinterpret_cast<void*>(aligned), end - aligned, MADV_HUGEPAGE);
    g_heapKeeps = bytes;
#else
    (void)bytes;
#endif
}

void WarmHeap(std::size_t bytes) {
    bytes = std::min(bytes, g_heapKeeps);
    // In blocks the allocator takes from the heap, all held at once so that none reuses
    // another's memory; freed together, they join the heap's free top, which it keeps.
    constexpr std::size_t kBlock = 4u << 20;
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock + 1);
    for (std::size_t done = 0; done < bytes; done += kBlock) {
        const std::size_t n = std::min(kBlock, bytes - done);
        void* block = std::malloc(n);
        if (!block) break;
        std::memset(block, 0, n);
        // The writing is the point: it must not be dropped as unused.
        asm volatile("" : : "r"(block) : "memory");
        blocks.push_back(block);
    }
    for (void* block : blocks)
        std::free(block);
}

} // namespace kivo
