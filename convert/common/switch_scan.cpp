/*
 * Walks the front of the command line one argument at a time: the caller keeps the index and moves
 * it past each switch and its argument. Matching goes through switch_matches, so abbreviations
 * work here too.
 */
#include "convert/common/switch_scan.h"

#include "convert/common/converter_program.h"
#include "convert/common/switch_matches.h"

namespace convert {

void start_switch_scan(jpeg_error_mgr& err) {
    output_name().reset();
    err.trace_level = 0;
}

bool switch_at(int argn, int argc, char** argv, std::string_view& word) {
    if (argn >= argc) return false;
    const std::string_view arg = argv[argn];
    if (arg.empty() || arg.front() != '-') return false;
    // A lone "-" counts as a switch with an empty word, which matches no keyword.
    word = arg.substr(1);
    return true;
}

std::optional<J_DCT_METHOD> dct_method_named(std::string_view word) {
    // "i" is enough for int, but "f" alone could be fast or float and names neither.
    if (switch_matches(word, "int", 1)) return JDCT_ISLOW;
    if (switch_matches(word, "fast", 2)) return JDCT_IFAST;
    if (switch_matches(word, "float", 2)) return JDCT_FLOAT;
    return std::nullopt;
}

}  // namespace convert
