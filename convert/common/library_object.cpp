#include "convert/common/library_object.h"

#include "convert/common/interrupt_cleanup.h"

namespace convert {

void destroy_library_object(j_common_ptr cinfo) {
    remove_interrupt_cleanup();
    if (!library_object_alive(cinfo)) return;
    jpeg_destroy(cinfo);
    // An object without its memory manager is one the library never created or
    // has destroyed; marking it so makes a second destruction a no-op.
    cinfo->mem = nullptr;
}

bool library_object_alive(j_common_ptr cinfo) { return cinfo->mem != nullptr; }

}  // namespace convert
