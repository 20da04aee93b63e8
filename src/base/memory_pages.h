#pragma once

#include <cstddef>

namespace kivo {

/// Asks the system to map every page of a block that is about to be written in full, in one
/// call, instead of one page fault at a time as each page is first written (which, on a
/// virtual machine, can cost more than the writing). Only whole pages inside the block are
/// mapped; a system that cannot do it leaves the pages to be mapped as they are written.
void MapForWriting(void* block, std::size_t bytes);

} // namespace kivo
