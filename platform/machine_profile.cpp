/*
 * Turns the comma-separated description of the PC into a MachineProfile and keeps the copy that
 * the rest of the program reads. parse_machine_profile cuts the text into items and hands key and
 * value to apply, which checks them with the small parsers and fills a local profile. The first
 * item refused ends the parse with a message and no profile, so a half-filled one never reaches
 * the caller. Parsing leaves the kept copy alone; set_machine_profile has to be called to replace
 * it.
 */
#include "platform/machine_profile.h"

#include <charconv>
#include <cctype>

#include "platform/hardware/svga_families.h"

namespace pc {
namespace {

// Built from the member defaults, which is what machine_profile() returns until
// set_machine_profile assigns another. There is no lock around it.
MachineProfile booted_profile;

// Narrows the view without copying, so the result points into the caller's text and must not
// outlive it. The casts matter because isspace is undefined for negative values, which bytes above
// 127 give where char is signed.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Writes out only on success, so a refused value leaves the caller's default in place. The whole
// text must be the number: for "64k" from_chars stops at the k, end falls short of the text's end
// and the value is refused. Leading blanks or a plus sign fail as well, and a number too large for
// int comes back in ec.
bool parse_int(std::string_view text, int low, int high, int& out) {
    if (text.empty()) return false;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

bool parse_switch(std::string_view value, bool& out) {
    if (value == "on") out = true;
    else if (value == "off") out = false;
    else return false;
    return true;
}

// DOS versions are written the way DOS prints them: "7.1" is 7.10, so a single
// minor digit counts in tenths.
bool parse_dos_version(std::string_view value, int& major, int& minor) {
    auto dot = value.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view minor_text = value.substr(dot + 1);
    // One or two digits only, which also refuses a second dot: "6.2.2" leaves "2.2", three
    // characters.
    if (minor_text.empty() || minor_text.size() > 2) return false;
    int parsed_major = 0, parsed_minor = 0;
    if (!parse_int(value.substr(0, dot), 1, 99, parsed_major) || !parse_int(minor_text, 0, 99, parsed_minor))
        return false;
    // Goes by the number of digits, not the value: "7.1" becomes 10, while "7.01" stays 1 and
    // "6.22" stays 22.
    if (minor_text.size() == 1) parsed_minor *= 10;
    // Both halves have passed by now, so the outputs change together or not at all.
    major = parsed_major;
    minor = parsed_minor;
    return true;
}

bool parse_power_of_two_kb(std::string_view text, int& out) {
    int value = 0;
    // value & (value - 1) clears the lowest set bit, so only a power of two leaves 0: 32 & 31 is
    // 0, but 48 & 47 is 32 and is refused. Zero would pass that test; the lower limit of 1 keeps
    // it out.
    if (!parse_int(text, 1, 64, value) || (value & (value - 1)) != 0) return false;
    out = value;
    return true;
}

// The length is tested first, so the three characters may be indexed. parse_machine_profile uses
// the same test to tell whether an item continues a drive list.
bool is_drive_item(std::string_view item) {
    return item.size() >= 3 && std::isalpha(static_cast<unsigned char>(item[0])) && item[1] == ':' && item[2] == '/';
}

bool add_drive(std::string_view item, MachineProfile& profile, std::string& error) {
    if (!is_drive_item(item)) {
        error = "bad drive '" + std::string(item) + "' in drives (LETTER:/host/directory)";
        return false;
    }
    // Upper case before the comparison, so c:/ and C:/ count as the same drive and the second is
    // refused.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
    for (const auto& d : profile.drives) {
        if (d.letter == letter) {
            error = std::string("drive ") + letter + ": is given twice in drives";
            return false;
        }
    }
    // Drops the letter and colon but keeps the slash: D:/media/usb is stored as 'D' with
    // "/media/usb".
    profile.drives.push_back({letter, std::string(item.substr(2))});
    return true;
}

// drives=C:/;D:/media/usb lists drive letters with their host directories,
// separated by ';'. Because the profile itself is comma-separated, an item that
// follows drives= and looks like X:/path (no '=') also belongs to the list, so
// drives=C:/,D:/media/usb reads the same. Host paths cannot hold ',' or ';'.
bool parse_drives(std::string_view value, MachineProfile& profile, std::string& error) {
    // Empty items, as in "C:/;;D:/x" or after a last ';', are skipped, and an empty value adds no
    // drive. Drives ahead of a bad item are already in the profile when this fails; the caller
    // drops the whole profile then.
    while (!value.empty()) {
        auto semi = value.find(';');
        std::string_view item = trim(value.substr(0, semi));
        if (!item.empty() && !add_drive(item, profile, error)) return false;
        if (semi == std::string_view::npos) break;
        value.remove_prefix(semi + 1);
    }
    return true;
}

// Keys and fixed words match exactly, in lower case. When a key is repeated the later value wins,
// except for drives, where a second list adds to the first.
bool apply(std::string_view key, std::string_view value, MachineProfile& p, std::string& error) {
    // Returns false every time, so "parse(...) || bad(...)" is true when the value was taken and
    // otherwise sets the message and yields false.
    auto bad = [&](std::string_view expected) {
        error = "bad value '" + std::string(value) + "' for " + std::string(key) + " (" + std::string(expected) + ")";
        return false;
    };
    if (key == "ems") return parse_switch(value, p.ems) || bad("on or off");
    if (key == "emspages") return parse_int(value, 0, 2048, p.ems_pages) || bad("0 to 2048");
    if (key == "mouse") {
        if (value == "on") p.mouse = MachineProfile::Mouse::on;
        else if (value == "off") p.mouse = MachineProfile::Mouse::off;
        else if (value == "auto") p.mouse = MachineProfile::Mouse::automatic;
        else return bad("on, off or auto");
        return true;
    }
    if (key == "video") {
        if (value == "color" || value == "colour") p.mono = false;
        else if (value == "mono") p.mono = true;
        else return bad("color or mono");
        return true;
    }
    if (key == "windows") return parse_switch(value, p.windows) || bad("on or off");
    if (key == "os2window") return parse_switch(value, p.os2_window) || bad("on or off");
    if (key == "dos") return parse_dos_version(value, p.dos_major, p.dos_minor) || bad("major.minor, e.g. 6.22");
    if (key == "oem") return parse_int(value, 0, 255, p.oem) || bad("0 to 255");
    if (key == "rows") {
        // 0 is kept for auto and cannot be typed, since the numeric form takes 24 or 25 only.
        if (value == "auto") p.rows = 0;
        else if (!parse_int(value, 24, 25, p.rows)) return bad("auto, 24 or 25");
        return true;
    }
    if (key == "diskettes") return parse_int(value, 1, 2, p.diskettes) || bad("1 or 2");
    if (key == "cdrom") {
        // Both "E" and "E:" are taken; a lone ":" fails the letter test below.
        if (value.size() == 2 && value[1] == ':') value.remove_suffix(1);
        if (value.size() != 1 || !std::isalpha(static_cast<unsigned char>(value[0]))) return bad("a drive letter");
        p.cdrom = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        return true;
    }
    if (key == "drives") return parse_drives(value, p, error);
    if (key == "mounts") {
        if (value.empty()) return bad("a file name");
        p.mounts = std::string(value);
        return true;
    }
    if (key == "mountroot") {
        if (value.empty() || value[0] != '/') return bad("an absolute directory");
        p.mount_root = std::string(value);
        return true;
    }
    if (key == "adapter") {
        if (!adapter_family(value)) return bad("vesa, vesa640, vga, paradise, trident, tseng or ati");
        p.adapter = std::string(value);
        // Set even when the name given equals the default, so that a chosen "vesa" can be told
        // from an unset one.
        p.adapter_named = true;
        return true;
    }
    if (key == "vesagran") return parse_power_of_two_kb(value, p.vesa_granularity_kb) || bad("1, 2, 4, 8, 16, 32 or 64");
    if (key == "vesawin") return parse_power_of_two_kb(value, p.vesa_window_kb) || bad("1, 2, 4, 8, 16, 32 or 64");
    if (key == "clock") {
        if (value == "real") p.virtual_clock = false;
        else if (value == "virtual") p.virtual_clock = true;
        else return bad("real or virtual");
        return true;
    }
    if (key == "snapshot") {
        if (value.empty()) return bad("a file name");
        p.snapshot = std::string(value);
        return true;
    }
    if (key == "graphics") {
        if (value == "auto") p.graphics = GraphicsChoice::automatic;
        else if (value == "kitty") p.graphics = GraphicsChoice::kitty;
        else if (value == "sixel") p.graphics = GraphicsChoice::sixel;
        else if (value == "blocks") p.graphics = GraphicsChoice::blocks;
        else return bad("auto, kitty, sixel or blocks");
        return true;
    }
    if (key == "colors") {
        if (value == "auto") p.colors = ColourChoice::automatic;
        else if (value == "truecolor") p.colors = ColourChoice::truecolor;
        else if (value == "256") p.colors = ColourChoice::palette256;
        else if (value == "16") p.colors = ColourChoice::ansi16;
        else return bad("auto, truecolor, 256 or 16");
        return true;
    }
    if (key == "place") {
        if (value == "centre" || value == "center") p.place = ScreenPlace::centre;
        else if (value == "corner") p.place = ScreenPlace::corner;
        else return bad("centre or corner");
        return true;
    }
    if (key == "boxes") {
        if (value == "auto") p.boxes = BoxGlyphs::automatic;
        else if (value == "ascii") p.boxes = BoxGlyphs::ascii;
        else return bad("auto or ascii");
        return true;
    }
    if (key == "comments") {
        if (value == "utf8") p.comments_utf8 = true;
        else if (value == "cp437") p.comments_utf8 = false;
        else return bad("utf8 or cp437");
        return true;
    }
    if (key == "logo") return parse_switch(value, p.logo) || bad("on or off");
    if (key == "names") {
        if (value == "long") p.long_names = true;
        else if (value == "dos") p.long_names = false;
        else return bad("long or dos");
        return true;
    }
    if (key == "lpt1" || key == "lpt2" || key == "lpt3") {
        if (value.empty()) return bad("a host path, a device, cups:QUEUE or cups:");
        // The key was matched in full above, so the index stays within 0 to 2: "lpt2" has '2' at
        // position 3, giving 1.
        p.lpt[static_cast<size_t>(key[3] - '1')] = std::string(value);
        return true;
    }
    error = "unknown key '" + std::string(key) + "'";
    return false;
}

}  // namespace

std::optional<MachineProfile> parse_machine_profile(std::string_view text, std::string& error) {
    MachineProfile profile;
    bool in_drives = false;
    while (!text.empty()) {
        auto comma = text.find(',');
        std::string_view item = trim(text.substr(0, comma));
        // Moved past the item before any continue below; otherwise an empty item would be read
        // forever.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (item.empty()) continue;
        // Has to come before the search for '=', which would refuse a bare path. In
        // "drives=C:/,D:/media/usb,ems=off" the second item joins the list and the third ends it;
        // the same D: item without drives= ahead of it is an error.
        if (in_drives && is_drive_item(item)) {
            if (!parse_drives(item, profile, error)) return std::nullopt;
            continue;
        }
        auto eq = item.find('=');
        if (eq == std::string_view::npos) {
            error = "'" + std::string(item) + "' is not key=value";
            return std::nullopt;
        }
        // Split at the first '=', so a value may itself contain more of them.
        std::string_view key = trim(item.substr(0, eq));
        std::string_view value = trim(item.substr(eq + 1));
        if (!apply(key, value, profile, error)) return std::nullopt;
        in_drives = key == "drives";
    }
    // A window position steps by the granularity, so a window smaller than one
    // step would leave memory between its positions unreachable.
    if (profile.vesa_window_kb < profile.vesa_granularity_kb) {
        // Compared only after the last item, because the two keys may come in either order and
        // either may be left at its default. So vesawin=32 alone is refused against the default
        // step of 64, while vesagran=16,vesawin=32 passes.
        error = "vesawin (" + std::to_string(profile.vesa_window_kb) + ") is below vesagran (" +
                std::to_string(profile.vesa_granularity_kb) + ")";
        return std::nullopt;
    }
    return profile;
}

// Hands out the kept object itself: a later set_machine_profile changes what a held reference
// shows, and views into its strings may then dangle.
const MachineProfile& machine_profile() { return booted_profile; }

void set_machine_profile(const MachineProfile& profile) { booted_profile = profile; }

}  // namespace pc
