/*
 * Drops "#" comments from a character stream by reading on to the newline or EOF, which it
 * returns.
 */
#include "convert/common/commented_text.h"

#include "convert/common/library_object.h"

namespace convert {

int next_commented_char(FILE* file) {
    int c = interruptible_getc(file);
    if (c == '#') {
        do {
            c = interruptible_getc(file);
        } while (c != '\n' && c != EOF);
    }
    return c;
}

}  // namespace convert
