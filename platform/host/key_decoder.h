#pragma once
// Turns the bytes a terminal sends into PC keystrokes and mouse button changes.
// Pure: bytes in, events out, no I/O and no clock; the caller tells it when the
// wait for the rest of a sequence ran out (a lone Esc).
//
// A table decoder rather than a terminal-capability library: libtermkey was tried
// and misparses SGR mouse reports under the xterm terminfo entry, and the set of
// sequences the terminals in use send is small and stable.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/input_events.h"
#include "platform/host/terminal_replies.h"

namespace pc {

class KeyDecoder {
public:
    void feed(std::string_view bytes);
    std::optional<InputEvent> take();
    // Bytes that may begin a longer sequence (an Esc, half a UTF-8 character) wait
    // for more.
    bool pending() const { return !buffer_.empty(); }
    // No more came in time: what waits counts as typed alone (Esc, a meta key).
    void flush();
    // The terminal sets the eighth bit of a character for Alt (it answered that it
    // does not send Alt as an Esc prefix): a Latin-1 letter then is Alt with the
    // ASCII letter. Learnt from the terminal's answer to the mode query, or told.
    void set_eight_bit_meta(bool on) { eight_bit_meta_ = on; }
    bool eight_bit_meta() const { return eight_bit_meta_; }
    // The answers among what was fed: never keys. Strings a terminal answers
    // with (OSC, DCS, APC, PM, SOS, as kitty's graphics reply) pass unseen too.
    const TerminalReplies& replies() const { return replies_; }
    // What was fed but is not parsed yet: the start of a sequence.
    std::string_view unparsed() const { return buffer_; }

private:
    enum class Parse { done, incomplete };
    Parse parse_one(bool at_timeout);
    size_t parse_escape(bool at_timeout, bool& incomplete);
    size_t parse_csi(size_t start, bool& incomplete);
    size_t parse_ss3(size_t start, bool& incomplete);
    size_t parse_string(bool& incomplete);
    size_t parse_utf8(bool at_timeout, bool& incomplete);
    void key(uint8_t character, uint8_t scan) { events_.push_back(KeyEvent{character, scan}); }
    void mouse_report(int button, int x, int y, bool press);
    void csi_key(std::string_view params, char final_byte);
    void mode_report(std::string_view params);

    std::string buffer_;
    std::deque<InputEvent> events_;
    bool at_timeout_flag_ = false;  // parsing after the wait for more ran out
    bool left_ = false, right_ = false;
    bool eight_bit_meta_ = false;
    TerminalReplies replies_;
};

}  // namespace pc
