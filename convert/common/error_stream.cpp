/*
 * Formats a message in memory, then writes it in a single call through the DOS layer's standard
 * error handle.
 */
#include "convert/common/error_stream.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/dos/dos_standard_handles.h"

namespace convert {

void print_error_text(std::string_view text) { pc::dos::write_standard_error(text); }

void print_error(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    // The measuring pass uses up the first argument list, so the pass that writes the text needs a
    // copy.
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0) {
        // One byte more than the length, for the terminating zero vsnprintf writes; pop_back takes
        // it off again.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
        print_error_text(text);
    }
    va_end(again);
}

}  // namespace convert
