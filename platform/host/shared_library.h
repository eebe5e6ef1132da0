#pragma once
// A host library that only some runs of a program use, loaded when it is first
// needed rather than at every start: a viewer that draws no picture on a
// terminal and keeps no snapshot starts without the picture forms' library, its
// GLib, or the PNG writer (a third of its start, measured). A library that
// cannot be loaded is reported as such; the feature it serves is then absent.
#include <string>

namespace pc {

class SharedLibrary {
public:
    // soname, e.g. "libpng16.so.16": the name the distribution's package gives.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    // The library stays loaded for the whole run: its code may be on the stack
    // of a picture being drawn until the very end.

    bool loaded() const { return handle_ != nullptr; }
    // Why it, or a function asked of it, could not be found; empty while all
    // were.
    const std::string& failure() const { return failure_; }
    // Loaded, and every function asked of it so far found.
    bool usable() const { return loaded() && failure_.empty(); }

    // The library's function name, as its header declares it (F is
    // decltype(the function)); null when it is not there.
    template <typename F>
    F* function(const char* name) {
        return reinterpret_cast<F*>(address(name));
    }

private:
    void* address(const char* name);

    void* handle_ = nullptr;
    std::string failure_;
};

}  // namespace pc

// A member holding the function name of the SharedLibrary member library, of
// the type its header declares, found when the holder is made.
#define PICTRA_LIBRARY_FUNCTION(name) decltype(&::name) name = library.function<decltype(::name)>(#name)
