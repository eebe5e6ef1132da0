#pragma once
// The end of a converter's library object, from whichever path reaches it first:
// the error exit, an interrupt, or the front end's own clean-up.
#include <cstdio>

#include <jpeglib.h>

namespace convert {

// Drops the interrupt handling, then destroys the object (the library removes
// its temporary files) and marks it destroyed, so that a later call does nothing.
void destroy_library_object(j_common_ptr cinfo);

// Whether the object still needs destroying.
bool library_object_alive(j_common_ptr cinfo);

}  // namespace convert
