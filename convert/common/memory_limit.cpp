/*
 * Gives the library half of the physical memory as its limit when none is set.
 */
#include "convert/common/memory_limit.h"

#include <unistd.h>

namespace convert {

void limit_memory_by_default(j_common_ptr cinfo) {
    if (cinfo->mem->max_memory_to_use != 0) return;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return;
    // Halving before multiplying keeps the product within the memory size; an odd last page is
    // dropped.
    cinfo->mem->max_memory_to_use = pages / 2 * page_size;
}

}  // namespace convert
