/*
 * Turns the text of a control string into the bytes a definition stores. One Tokens object moves a
 * single position forward over the text and appends to one string: between tokens it skips blanks,
 * then hands over to the reader for quoted text or for bare words. Both readers pass their values
 * through add, which applies the rules for 0 and 13. A fault throws CompileError with the given
 * file and line, so no partial result comes back.
 */
#include "tools/printers/control_bytes.h"

#include <array>
#include <cstdint>
#include <optional>

#include "shell/print/printer_files.h"
#include "tools/msgc/compile_error.h"
#include "tools/printers/source_text.h"

namespace {

// The ASCII names of the control bytes 0-31, by value.
constexpr std::array<std::string_view, 32> kControlNames{
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

constexpr uint8_t kCarriageReturn = 13;

// Names match exactly, capitals included, so esc is not ESC. SP and DEL are tested apart because
// 32 and 127 lie outside the table, whose index is the value.
std::optional<unsigned> mnemonic_value(std::string_view token) {
    for (size_t value = 0; value < kControlNames.size(); ++value)
        if (token == kControlNames[value]) return static_cast<unsigned>(value);
    if (token == "SP") return 0x20;
    if (token == "DEL") return 0x7F;
    return std::nullopt;
}

bool all_of(std::string_view text, bool (*digit)(char)) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!digit(c)) return false;
    return true;
}

bool is_decimal(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A number's value, or nothing when the token is no number; values past a
// byte are kept large so that the caller can say so.
std::optional<unsigned long> number_value(std::string_view token) {
    int base = 10;
    std::string_view digits = token;
    // A bare 0x has only two characters, so it goes to the decimal test and fails there on the x.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        base = 16;
        digits = token.substr(2);
        if (!all_of(digits, is_hex)) return std::nullopt;
    } else if (!all_of(digits, is_decimal)) {
        return std::nullopt;
    }
    unsigned long value = 0;
    for (const char c : digits) {
        // Setting bit 0x20 makes a capital letter small, so B and b both give 11; 0x1B becomes 1 *
        // 16 + 11 = 27.
        const unsigned long digit = is_decimal(c) ? static_cast<unsigned long>(c - '0')
                                                  : static_cast<unsigned long>((c | 0x20) - 'a' + 10);
        value = value * static_cast<unsigned long>(base) + digit;
        if (value > 0xFFFF) return value;  // far past a byte; stop before it can wrap
    }
    return value;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

class Tokens {
public:
    Tokens(std::string_view text, const std::string& file, int line) : text_(text), file_(file), line_(line) {}

    std::string stored_bytes() {
        std::string bytes;
        while (true) {
            while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
            if (at_ == text_.size() || text_[at_] == '#') return bytes;
            if (text_[at_] == '"') {
                quoted(bytes);
            } else {
                // The byte here is no blank, quote or #, so word takes at least one byte and the
                // loop moves on.
                word(bytes);
            }
        }
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw CompileError(file_, line_, message); }

    void add(std::string& bytes, unsigned value) const {
        if (value == kCarriageReturn)
            fail("a carriage return (13) cannot be sent: every stored 13 reaches the printer as 0");
        bytes += static_cast<char>(value == 0 ? printer_files::stored_nul : value);
    }

    void quoted(std::string& bytes) {
        ++at_;  // the opening quote
        while (true) {
            if (at_ == text_.size()) fail("missing closing quote");
            const char c = text_[at_++];
            if (c == '"') return;
            if (c == '\\') {
                if (at_ == text_.size()) fail("missing closing quote");
                const char escaped = text_[at_++];
                if (escaped != '"' && escaped != '\\')
                    fail("unknown escape " + shown_text(std::string("\\") + escaped) + " in quoted text");
                add(bytes, static_cast<unsigned char>(escaped));
                continue;
            }
            if (!is_printable_ascii(c))
                fail(byte_name(c) + " in quoted text; write control bytes as tokens");
            add(bytes, static_cast<unsigned char>(c));
        }
    }

    void word(std::string& bytes) {
        const size_t start = at_;
        while (at_ < text_.size() && !is_blank(text_[at_]) && text_[at_] != '"' && text_[at_] != '#') ++at_;
        const std::string_view token = text_.substr(start, at_ - start);
        // The order decides: names first, then numbers, then single characters. So 6 gives the
        // byte 6 and not the digit, while @ is neither name nor number and stands for itself as
        // 0x40.
        if (const auto value = mnemonic_value(token)) return add(bytes, *value);
        if (const auto value = number_value(token)) {
            if (*value > 0xFF) fail("number " + std::string(token) + " does not fit in a byte");
            return add(bytes, static_cast<unsigned>(*value));
        }
        if (token.size() == 1 && is_printable_ascii(token[0])) return add(bytes, static_cast<unsigned char>(token[0]));
        fail("unknown token " + shown_text(token) +
             "; write a control byte's name, a number, one character or quoted text");
    }

    std::string_view text_;
    // Held by reference, so the string must outlive the object; parse_control_bytes uses the
    // object up within one expression.
    const std::string& file_;
    int line_;
    size_t at_ = 0;
};

}  // namespace

std::string parse_control_bytes(std::string_view text, const std::string& file, int line) {
    return Tokens(text, file, line).stored_bytes();
}
