// Memory that a long report is about to fill.
#pragma once

#include <cstddef>

namespace sheetout::platform {

// Maps the pages of a block just allocated for writing in one go: a fresh block is otherwise
// faulted in page by page as it fills, which costs more than filling it. Only the pages
// wholly inside the block are touched; does nothing where the system cannot do it.
void PrefaultForWriting(void* block, std::size_t size);

}  // namespace sheetout::platform
