#include "convert/common/switch_matches.h"

namespace convert {

bool switch_matches(std::string_view word, std::string_view keyword, int least) {
    if (word.empty() || word.size() > keyword.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        // Only ASCII letters fold: the keywords are plain lower-case ASCII, and a
        // byte of another code page must not turn into one of their letters.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != keyword[i]) return false;
    }
    return static_cast<long>(word.size()) >= least;
}

}  // namespace convert
