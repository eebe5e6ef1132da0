#include "platform/host/shared_library.h"

#include <dlfcn.h>

namespace pc {

SharedLibrary::SharedLibrary(const char* soname) {
    // Its own symbols stay its own: nothing of the program binds to them.
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        failure_ = why ? why : soname;
    }
}

void* SharedLibrary::address(const char* name) {
    if (!handle_) return nullptr;
    void* found = ::dlsym(handle_, name);
    if (!found && failure_.empty()) {
        const char* why = ::dlerror();
        failure_ = why ? why : name;
    }
    return found;
}

}  // namespace pc
