#pragma once

#include <cstddef>

namespace kivo {

/// Asks the system to map every page of a block that is about to be written in full, in one
/// call, instead of one page fault at a time as each page is first written (which, on a
/// virtual machine, can cost more than the writing). Only whole pages inside the block are
/// mapped; a system that cannot do it leaves the pages to be mapped as they are written.
void MapForWriting(void* block, std::size_t bytes);

/// For a process that is about to allocate and write megabytes once (a batch command): grows
/// the heap by `bytes` at once and asks the system to back it with large pages (2 MB), and
/// has blocks of up to `bytes` (at most 32 MB) allocated from it rather than mapped one by
/// one. A large page is mapped with one fault, where 4 KB pages cost one each; on a virtual
/// machine such a fault can cost more than writing the page. Only the pages written take
/// memory. Called once, early; later calls, and a system or allocator that cannot do it,
/// change nothing.
void UseLargePagesForHeap(std::size_t bytes);

/// For work that will soon allocate and write large blocks and should not wait for the
/// system to map them (the first frame of an OpenGL drawing, whose buffers the driver clears):
/// writes `bytes` of heap once and gives them back, so that the blocks allocated next find
/// memory already mapped. Only after UseLargePagesForHeap, which keeps freed memory in the
/// heap, and for at most the bytes given there; before it, it does nothing.
void WarmHeap(std::size_t bytes);

} // namespace kivo
