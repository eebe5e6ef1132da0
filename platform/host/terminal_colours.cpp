#include "platform/host/terminal_colours.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace pc {
namespace {

// The 16 text colours as the VGA's DAC shows them.
constexpr uint32_t vga_rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// VGA colour number (blue, green, red bits) to ANSI (red, green, blue bits).
constexpr int vga_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int light_grey = 7;
constexpr int white = 15;
// VTE draws 24-bit colours from version 0.36 on, xterm from patch 331 on (it
// has drawn 256 colours much longer).
constexpr int vte_truecolor_version = 3600;
constexpr int xterm_truecolor_patch = 331;

constexpr uint32_t rgb_of_256(int index) {
    constexpr int level[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        uint32_t grey = static_cast<uint32_t>(8 + 10 * (index - 232));
        return grey << 16 | grey << 8 | grey;
    }
    int i = index - 16;
    return static_cast<uint32_t>(level[i / 36]) << 16 | static_cast<uint32_t>(level[i / 6 % 6]) << 8 |
           static_cast<uint32_t>(level[i % 6]);
}

constexpr int distance2(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int c = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        d += c * c;
    }
    return d;
}

// Entries 16-255 only: they are the same in every terminal.
constexpr std::array<int, 16> vga_in_256 = [] {
    std::array<int, 16> nearest{};
    for (size_t c = 0; c < nearest.size(); ++c) {
        int best = 16;
        for (int i = 17; i < 256; ++i)
            if (distance2(rgb_of_256(i), vga_rgb[c]) < distance2(rgb_of_256(best), vga_rgb[c])) best = i;
        nearest[c] = best;
    }
    return nearest;
}();

void append_rgb(std::string& s, uint32_t rgb) {
    s += std::to_string(rgb >> 16);
    s += ';';
    s += std::to_string((rgb >> 8) & 0xFF);
    s += ';';
    s += std::to_string(rgb & 0xFF);
}

// In the ANSI palettes terminals ship, colour 7 is a grey close to white (229 in
// xterm), not the VGA's middle grey, so the light foregrounds that stood out on
// the PC's grey vanish on it. On that background a bright colour drops to its
// normal intensity, which keeps its hue and is dark enough to read; white, whose
// normal intensity is the background itself, becomes dark grey: black text, the
// highlight and the background stay three distinct levels, and a raised frame
// keeps a lighter edge at the top left.
int ansi_foreground(int fg, int bg) {
    if (bg == light_grey && fg > 8) return fg == white ? 90 : 30 + vga_to_ansi[fg & 7];
    return (fg < 8 ? 30 : 90) + vga_to_ansi[fg & 7];
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

void append_hex_byte(std::string& s, uint32_t value) {
    constexpr char digits[] = "0123456789abcdef";
    s += digits[(value >> 4) & 0xF];
    s += digits[value & 0xF];
}
bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool term_has_truecolor(std::string_view term) {
    return ends_with(term, "-direct") || term.find("kitty") != std::string_view::npos || starts_with(term, "foot") ||
           starts_with(term, "wezterm") || starts_with(term, "alacritty") || starts_with(term, "contour") ||
           starts_with(term, "xterm-ghostty");
}

// A whole decimal number, or nothing.
std::optional<int> number(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The patch number in XTERM_VERSION, XTerm(379).
std::optional<int> xterm_patch(std::string_view version) {
    constexpr std::string_view prefix = "XTerm(";
    if (!starts_with(version, prefix) || !ends_with(version, ")")) return std::nullopt;
    return number(version.substr(prefix.size(), version.size() - prefix.size() - 1));
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

ColourEnvironment colour_environment() {
    ColourEnvironment e;
    e.term = variable("TERM");
    e.colorterm = variable("COLORTERM");
    e.vte_version = variable("VTE_VERSION");
    e.xterm_version = variable("XTERM_VERSION");
    e.mlterm = std::getenv("MLTERM") != nullptr;
    return e;
}

ColourForm choose_colour_form(ColourChoice choice, const ColourEnvironment& e) {
    switch (choice) {
        case ColourChoice::truecolor: return ColourForm::truecolor;
        case ColourChoice::palette256: return ColourForm::palette256;
        case ColourChoice::ansi16: return ColourForm::ansi16;
        case ColourChoice::automatic: break;
    }
    if (e.colorterm == "truecolor" || e.colorterm == "24bit" || term_has_truecolor(e.term))
        return ColourForm::truecolor;
    std::optional<int> vte = number(e.vte_version), xterm = xterm_patch(e.xterm_version);
    if ((vte && *vte >= vte_truecolor_version) || (xterm && *xterm >= xterm_truecolor_patch))
        return ColourForm::truecolor;
    if (vte || xterm || !e.xterm_version.empty() || ends_with(e.term, "256color") || starts_with(e.term, "mlterm") ||
        e.mlterm)
        return ColourForm::palette256;
    return ColourForm::ansi16;
}

void append_colour_sgr(std::string& s, ColourForm form, uint8_t attribute) {
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x07;  // bit 7 (blink) is not shown
    switch (form) {
        case ColourForm::truecolor:
            s += "\x1b[38;2;";
            append_rgb(s, vga_rgb[fg]);
            s += ";48;2;";
            append_rgb(s, vga_rgb[bg]);
            break;
        case ColourForm::palette256:
            s += "\x1b[38;5;";
            s += std::to_string(vga_in_256[static_cast<size_t>(fg)]);
            s += ";48;5;";
            s += std::to_string(vga_in_256[static_cast<size_t>(bg)]);
            break;
        case ColourForm::ansi16: {
            // A bright foreground (SGR 90-97) is bold as well on the Linux console
            // and stays so under the next colour: a normal one ends it.
            const int foreground = ansi_foreground(fg, bg);
            s += foreground < 90 ? "\x1b[22;" : "\x1b[";
            s += std::to_string(foreground);
            s += ';';
            s += std::to_string(40 + vga_to_ansi[bg]);
            break;
        }
    }
    s += 'm';
}

PaletteChange run_palette(ColourForm form, const ColourEnvironment& environment) {
    const std::string& term = environment.term;
    if (form != ColourForm::ansi16 || term.empty() || term == "dumb" || starts_with(term, "linux") ||
        starts_with(term, "cons") || starts_with(term, "screen") || starts_with(term, "tmux"))
        return {};
    PaletteChange change{"\x1b]4", "\x1b]104"};
    for (int vga = 0; vga < 16; ++vga) {
        const int ansi = (vga & 8) + vga_to_ansi[vga & 7];
        change.set += ';' + std::to_string(ansi) + ";rgb:";
        for (int shift = 16; shift >= 0; shift -= 8) {
            append_hex_byte(change.set, vga_rgb[vga] >> shift);
            if (shift > 0) change.set += '/';
        }
        change.reset += ';' + std::to_string(vga);
    }
    change.set += "\x1b\\";
    change.reset += "\x1b\\";
    return change;
}

}  // namespace pc
