#include "viewer/adapter_choice.h"

#include <cctype>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/machine.h"
#include "uilib/textui.h"
#include "viewer/adapter_probes.h"
#include "viewer/video_modes.h"

namespace lumarex {

namespace {

struct Finding {
    uint16_t mode;
    std::string_view text;
};

Finding detect() {
    if (probe_paradise()) return {modes::paradise, "Western Digital Paradise SVGA card detected"};
    if (probe_trident()) return {modes::trident, "Trident SVGA card detected"};
    if (probe_tseng()) return {modes::tseng, "Tseng SVGA card detected"};
    if (probe_vesa()) return {modes::vesa_640, "VESA SVGA card detected"};
    return {modes::vga, "No SVGA card detected"};
}

int capital_key() {
    const int key = wait_key();
    return key < 256 ? std::toupper(key) : key;
}

}  // namespace

uint16_t menu_mode(int key) {
    switch (key) {
    case '1': return modes::ati;
    case '2': return modes::paradise;
    case '3': return modes::trident;
    case '4': return modes::tseng;
    case '5': return modes::vesa_640;
    case '6': return modes::vga;
    default: return 0;
    }
}

uint16_t choose_adapter() {
    const Finding found = detect();
    pc::write_text(std::string(found.text) + "\r\nIs this correct?");
    // Nobody can answer without a terminal (a script, a pipe): the card found is taken.
    if (!pc::input_interactive()) return found.mode;
    int answer = 0;
    while (answer != 'Y' && answer != 'N') answer = capital_key();
    if (answer == 'Y') return found.mode;

    pc::clear_window();
    pc::write_text("1) ATI SVGA\r\n2) Paradise SVGA\r\n");
    pc::write_text("3) Trident SVGA\r\n4) Tseng SVGA\r\n");
    pc::write_text("5) VESA\r\n6) Standard VGA\r\n\n");
    pc::write_text("Enter your selection: ");
    uint16_t mode = 0;
    while (mode == 0) mode = menu_mode(wait_key());
    return mode;
}

}  // namespace lumarex
