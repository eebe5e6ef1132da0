#include "convert/common/commented_text.h"

namespace convert {

int next_commented_char(FILE* file) {
    int c = std::getc(file);
    if (c == '#') {
        do {
            c = std::getc(file);
        } while (c != '\n' && c != EOF);
    }
    return c;
}

}  // namespace convert
