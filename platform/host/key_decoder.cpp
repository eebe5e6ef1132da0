#include "platform/host/key_decoder.h"

#include <array>
#include <vector>

#include "platform/host/cp437.h"

namespace pc {
namespace {

constexpr uint8_t esc = 0x1B;
constexpr size_t max_sequence = 32;  // longer is garbage, swallowed

// Scan code of the key that types an ASCII character on the US layout.
uint8_t ascii_scan(uint8_t c) {
    struct Row {
        const char* plain;
        const char* shifted;
        uint8_t first;
    };
    static constexpr Row rows[] = {{"1234567890-=", "!@#$%^&*()_+", 0x02},
                                   {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
                                   {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
                                   {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B}};
    if (c == ' ') return 0x39;
    for (const Row& r : rows) {
        for (int i = 0; r.plain[i]; ++i)
            if (static_cast<uint8_t>(r.plain[i]) == c || static_cast<uint8_t>(r.shifted[i]) == c)
                return static_cast<uint8_t>(r.first + i);
    }
    return 0;
}

// The scan code the PC gives for Alt with that key: the key's own code, but the
// digit row has codes of its own (Alt+1 78h ... Alt+= 83h). 0 for none.
uint8_t alt_scan(uint8_t c) {
    if (c == ' ') return 0;
    uint8_t s = ascii_scan(c);
    if (s >= 0x02 && s <= 0x0D) return static_cast<uint8_t>(s + 0x76);
    return s;
}

// An extended key with the PC's codes for it plain, with Shift, Ctrl and Alt.
struct ExtendedKey {
    uint8_t plain, shift, ctrl, alt;
};
constexpr ExtendedKey key_up{0x48, 0x48, 0x8D, 0x98}, key_down{0x50, 0x50, 0x91, 0xA0},
    key_left{0x4B, 0x4B, 0x73, 0x9B}, key_right{0x4D, 0x4D, 0x74, 0x9D}, key_home{0x47, 0x47, 0x77, 0x97},
    key_end{0x4F, 0x4F, 0x75, 0x9F}, key_pgup{0x49, 0x49, 0x84, 0x99}, key_pgdn{0x51, 0x51, 0x76, 0xA1},
    key_ins{0x52, 0x52, 0x92, 0xA2}, key_del{0x53, 0x53, 0x93, 0xA3};

ExtendedKey function_key(int n) {  // 1..12
    if (n == 11) return {0x85, 0x87, 0x89, 0x8B};
    if (n == 12) return {0x86, 0x88, 0x8A, 0x8C};
    auto i = static_cast<uint8_t>(n - 1);
    return {static_cast<uint8_t>(0x3B + i), static_cast<uint8_t>(0x54 + i), static_cast<uint8_t>(0x5E + i),
            static_cast<uint8_t>(0x68 + i)};
}

// Modifier bits of the xterm parameter (value - 1): 1 Shift, 2 Alt, 4 Ctrl.
uint8_t with_modifiers(const ExtendedKey& k, int modifiers) {
    if (modifiers & 4) return k.ctrl;
    if (modifiers & 2) return k.alt;
    if (modifiers & 1) return k.shift;
    return k.plain;
}

std::vector<int> numbers(std::string_view params) {
    std::vector<int> out;
    int value = 0;
    bool any = false;
    for (char c : params) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > 100000) value = 100000;
            any = true;
        } else if (c == ';' || c == ':') {
            out.push_back(any ? value : 0);
            value = 0;
            any = false;
        } else {
            return {};  // private or odd parameters: not a key we know
        }
    }
    out.push_back(any ? value : 0);
    return out;
}

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    buffer_.append(bytes);
    while (!buffer_.empty() && parse_one(false) == Parse::done) {
    }
}

void KeyDecoder::flush() {
    while (!buffer_.empty()) parse_one(true);
}

std::optional<InputEvent> KeyDecoder::take() {
    if (events_.empty()) return std::nullopt;
    InputEvent e = events_.front();
    events_.pop_front();
    return e;
}

KeyDecoder::Parse KeyDecoder::parse_one(bool at_timeout) {
    at_timeout_flag_ = at_timeout;
    auto b = static_cast<uint8_t>(buffer_[0]);
    size_t used = 1;
    bool incomplete = false;
    if (b == esc) {
        used = parse_escape(at_timeout, incomplete);
    } else if (b >= 0x80) {
        used = parse_utf8(at_timeout, incomplete);
    } else if (b == '\r') {
        key(13, 0x1C);
    } else if (b == '\n') {
        key(10, 0x24);  // Ctrl+Enter on the PC
    } else if (b == 0x7F || b == 0x08) {
        key(8, 0x0E);
    } else if (b == '\t') {
        key(9, 0x0F);
    } else if (b >= 1 && b <= 26) {
        key(b, ascii_scan(static_cast<uint8_t>('a' + b - 1)));
    } else if (b >= 0x1C && b <= 0x1F) {
        static constexpr uint8_t scans[] = {0x2B, 0x1B, 0x07, 0x0C};  // Ctrl with \ ] ^ _
        key(b, scans[b - 0x1C]);
    } else if (b >= 0x20) {
        key(b, ascii_scan(b));
    }  // NUL: nothing
    if (incomplete) return Parse::incomplete;
    buffer_.erase(0, used);
    return Parse::done;
}

size_t KeyDecoder::parse_escape(bool at_timeout, bool& incomplete) {
    if (buffer_.size() < 2) {
        if (at_timeout) {
            key(27, 0x01);
            return 1;
        }
        incomplete = true;
        return 0;
    }
    auto c = static_cast<uint8_t>(buffer_[1]);
    if (c == '[') return parse_csi(2, incomplete);
    // A string the terminal answers with; typed, Alt+P, Alt+] and the like wait
    // for the short timeout before they count as keys.
    if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
        if (size_t used = parse_string(incomplete); used > 0 || incomplete) return used;
    }
    if (c == 'O') return parse_ss3(2, incomplete);
    if (c == esc || (c < 0x20 && c != 0x08)) {
        // Esc, then a key of its own (another Esc, Enter, ...).
        key(27, 0x01);
        return 1;
    }
    if (c == 0x7F || c == 0x08) {
        key(0, 0x0E);  // Alt+Backspace
        return 2;
    }
    if (uint8_t s = c < 0x80 ? alt_scan(c) : 0) key(0, s);
    else if (c == ' ' || c >= 0x80) {
        key(27, 0x01);  // Esc, then the character on its own
        return 1;
    }
    return 2;
}

size_t KeyDecoder::parse_ss3(size_t start, bool& incomplete) {
    size_t i = start;
    int modifiers = 0;
    while (i < buffer_.size() && buffer_[i] >= '0' && buffer_[i] <= '9') {
        modifiers = modifiers * 10 + (buffer_[i] - '0');
        if (++i - start > 4) return i;  // garbage
    }
    if (i >= buffer_.size()) {
        if (!at_timeout_flag_) {
            incomplete = true;
            return 0;
        }
        if (i == start) key(0, 0x18);  // nothing came: Alt+O
        return buffer_.size();
    }
    if (modifiers > 0) modifiers -= 1;
    auto f = static_cast<uint8_t>(buffer_[i]);
    if (f < 0x40 || f > 0x7E) return i;  // broken off: drop what came
    switch (f) {
    case 'A': key(0, with_modifiers(key_up, modifiers)); break;
    case 'B': key(0, with_modifiers(key_down, modifiers)); break;
    case 'C': key(0, with_modifiers(key_right, modifiers)); break;
    case 'D': key(0, with_modifiers(key_left, modifiers)); break;
    case 'H': key(0, with_modifiers(key_home, modifiers)); break;
    case 'F': key(0, with_modifiers(key_end, modifiers)); break;
    case 'P': case 'Q': case 'R': case 'S':
        key(0, with_modifiers(function_key(f - 'P' + 1), modifiers));
        break;
    case 'M': key(13, 0x1C); break;  // keypad Enter
    default:
        if (f >= 'j' && f <= 'y') {  // the application keypad
            static constexpr char chars[] = "*+,-./0123456789";
            static constexpr uint8_t scans[] = {0x37, 0x4E, 0x33, 0x4A, 0x53, 0x35, 0x52, 0x4F,
                                                0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
            key(static_cast<uint8_t>(chars[f - 'j']), scans[f - 'j']);
        }
        break;
    }
    return i + 1;
}

// ESC and its introducer, up to the string terminator (ESC \, or BEL, which OSC
// answers may end with): the length; 0 and incomplete while it may still come;
// 0 at the timeout without it.
size_t KeyDecoder::parse_string(bool& incomplete) {
    constexpr size_t string_limit = 4096;  // a terminal that floods us: what came is dropped
    for (size_t i = 2; i < buffer_.size(); ++i) {
        if (buffer_[i] == '\a') return i + 1;
        if (buffer_[i] == esc && i + 1 < buffer_.size() && buffer_[i + 1] == '\\') return i + 2;
    }
    if (buffer_.size() >= string_limit) return buffer_.size();
    if (!at_timeout_flag_) incomplete = true;
    return 0;
}

size_t KeyDecoder::parse_csi(size_t start, bool& incomplete) {
    auto need = [&](size_t n) {
        if (buffer_.size() >= n) return true;
        incomplete = !at_timeout_flag_;
        return false;
    };
    if (!need(start + 1)) return incomplete ? 0 : buffer_.size();
    auto first = static_cast<uint8_t>(buffer_[start]);
    if (first == '[') {  // the Linux console's F1-F5: ESC [ [ A..E
        if (!need(start + 2)) return incomplete ? 0 : buffer_.size();
        auto f = static_cast<uint8_t>(buffer_[start + 1]);
        if (f >= 'A' && f <= 'E') key(0, function_key(f - 'A' + 1).plain);
        return start + 2;
    }
    if (first == 'M') {  // a mouse report in the old form: three raw bytes follow
        if (!need(start + 4)) return incomplete ? 0 : buffer_.size();
        int b = static_cast<uint8_t>(buffer_[start + 1]) - 32;
        int x = static_cast<uint8_t>(buffer_[start + 2]) - 33;
        int y = static_cast<uint8_t>(buffer_[start + 3]) - 33;
        if ((b & 3) == 3) {
            if ((b & (32 | 64)) == 0 && (left_ || right_)) {
                left_ = right_ = false;
                events_.push_back(MouseEvent{x, y, false, false});
            }
        } else {
            mouse_report(b, x, y, true);
        }
        return start + 4;
    }
    size_t i = start;
    while (i < buffer_.size()) {
        auto c = static_cast<uint8_t>(buffer_[i]);
        if (i - start > max_sequence) return i;
        if (c == '$' && i > start && first != '?') {  // rxvt's Shift form of the numbered keys
            csi_key(std::string_view(buffer_).substr(start, i - start), '$');
            return i + 1;
        }
        if (c >= 0x20 && c <= 0x3F) {
            ++i;
            continue;
        }
        if (c >= 0x40 && c <= 0x7E) {
            std::string_view params = std::string_view(buffer_).substr(start, i - start);
            if (first == '<') {
                auto n = numbers(params.substr(1));
                if (n.size() == 3 && (c == 'M' || c == 'm')) mouse_report(n[0], n[1] - 1, n[2] - 1, c == 'M');
            } else if (first == '?') {
                if (c == 'y') mode_report(params.substr(1));
                if (c == 'c') ++replies_.device_attributes;
            } else {
                csi_key(params, static_cast<char>(c));
            }
            return i + 1;
        }
        return i;  // a control byte breaks the sequence off; it is read on its own
    }
    if (!at_timeout_flag_) {
        incomplete = true;
        return 0;
    }
    return buffer_.size();
}

void KeyDecoder::csi_key(std::string_view params, char final_byte) {
    auto n = numbers(params);
    if (n.empty()) return;
    int modifiers = n.size() >= 2 && n[1] > 0 ? n[1] - 1 : 0;
    switch (final_byte) {
    case '^': modifiers |= 4; final_byte = '~'; break;  // rxvt: Ctrl
    case '@': modifiers |= 5; final_byte = '~'; break;  // rxvt: Ctrl+Shift
    case '$': modifiers |= 1; final_byte = '~'; break;  // rxvt: Shift
    default: break;
    }
    const ExtendedKey* k = nullptr;
    ExtendedKey fkey{};
    switch (final_byte) {
    case 'A': k = &key_up; break;
    case 'B': k = &key_down; break;
    case 'C': k = &key_right; break;
    case 'D': k = &key_left; break;
    case 'H': k = &key_home; break;
    case 'F': k = &key_end; break;
    case 'P': case 'Q': case 'R': case 'S':
        fkey = function_key(final_byte - 'P' + 1);
        k = &fkey;
        break;
    case 'Z': key(0, 0x0F); return;  // Shift+Tab
    case '~':
        switch (n[0]) {
        case 1: case 7: k = &key_home; break;
        case 2: k = &key_ins; break;
        case 3: k = &key_del; break;
        case 4: case 8: k = &key_end; break;
        case 5: k = &key_pgup; break;
        case 6: k = &key_pgdn; break;
        case 11: case 12: case 13: case 14: case 15:
            fkey = function_key(n[0] - 10);
            k = &fkey;
            break;
        case 17: case 18: case 19: case 20: case 21:
            fkey = function_key(n[0] - 11);
            k = &fkey;
            break;
        case 23: case 24:
            fkey = function_key(n[0] - 12);
            k = &fkey;
            break;
        default: return;
        }
        break;
    default: return;  // focus reports (I, O) and whatever else: nothing
    }
    key(0, with_modifiers(*k, modifiers));
}

// The answer to the query of the Esc-prefixed Alt mode: ? 1036 ; Ps $ y. Set (1, 3)
// means Alt comes as Esc and a letter; reset (2, 4) that the terminal knows the
// mode and keeps it off, so Alt sets the eighth bit. 0 says nothing.
void KeyDecoder::mode_report(std::string_view params) {
    if (params.empty() || params.back() != '$') return;
    ++replies_.mode_reports;
    auto n = numbers(params.substr(0, params.size() - 1));
    if (n.size() != 2 || n[0] != 1036) return;
    if (n[1] == 1 || n[1] == 3) eight_bit_meta_ = false;
    if (n[1] == 2 || n[1] == 4) eight_bit_meta_ = true;
}

void KeyDecoder::mouse_report(int button, int x, int y, bool press) {
    if (button & (32 | 64)) return;  // motion and wheel
    int which = button & 3;
    bool* state = which == 0 ? &left_ : which == 2 ? &right_ : nullptr;
    if (!state || *state == press) return;
    *state = press;
    events_.push_back(MouseEvent{x, y, left_, right_});
}

size_t KeyDecoder::parse_utf8(bool at_timeout, bool& incomplete) {
    auto lead = static_cast<uint8_t>(buffer_[0]);
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    bool utf8 = length > 0;
    for (size_t i = 1; utf8 && i < length && i < buffer_.size(); ++i)
        if (!is_continuation(static_cast<uint8_t>(buffer_[i]))) utf8 = false;
    if (utf8 && buffer_.size() < length) {
        if (!at_timeout) {
            incomplete = true;
            return 0;
        }
        utf8 = false;
    }
    if (!utf8) {
        // A meta key: the terminal set the high bit of the character for Alt.
        if (uint8_t s = alt_scan(static_cast<uint8_t>(lead & 0x7F))) key(0, s);
        return 1;
    }
    char32_t cp = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<uint8_t>(buffer_[i]) & 0x3F);
    // A terminal that sets the eighth bit for Alt, in a UTF-8 locale, sends the
    // Latin-1 character of that byte (Alt+Q as U+00F1). Only such a terminal: from
    // any other the character is a letter the user typed.
    if (eight_bit_meta_ && cp >= 0xA0 && cp <= 0xFF) {
        if (uint8_t s = alt_scan(static_cast<uint8_t>(cp & 0x7F))) {
            key(0, s);
            return length;
        }
    }
    if (auto byte = unicode_to_cp437(cp))
        key(*byte, 0);
    else if (cp >= 0xA0)  // not one of the C1 controls, which nobody types
        events_.push_back(KeyEvent{missing_glyph, 0, cp});
    return length;
}

}  // namespace pc
