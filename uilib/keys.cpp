#include "uilib/keys.h"

#include <cstdint>

#include "platform/bios/keyboard.h"
#include "platform/host/cp437.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

int wait_key() {
    const int first = pc::read_key();
    if (first == pc::missing_glyph && pc::key_text() != 0) return key::unicode(pc::key_text());
    if (first != 0) return first;
    return key::extended(pc::read_key());
}

void push_key(int code) {
    const auto character = static_cast<uint8_t>(code & 0xFF);
    // Ahead of the keys typed meanwhile: behind them, a pushed extended key's
    // prefix would join the first of them (a Space held down would read as Alt+D).
    if (key::is_unicode(code)) {
        pc::store_keystroke_ahead(pc::missing_glyph, 0, key::code_point(code));
    } else if (code > 256) {
        // The console's push-back byte is read before the BIOS buffer, so the next
        // read sees the extended-key prefix and then the byte stored here.
        pc::push_back(0);
        pc::store_keystroke_ahead(character, code == key::down ? 0x32 : 0);
    } else {
        pc::store_keystroke_ahead(character, 0);
    }
}
