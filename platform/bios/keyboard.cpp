#include "platform/bios/keyboard.h"

#include <atomic>
#include <deque>
#include <optional>

#include "platform/host/machine_session.h"
#include "platform/hardware/text_screen.h"

namespace pc {
namespace {

// A keystroke as the BIOS buffer holds it: the pair and the character typed.
struct Keystroke {
    uint16_t pair = 0;  // scan << 8 | character
    char32_t text = 0;
};

struct KeyboardState {
    int claims = 0;  // KeyWaitClaims alive
    std::optional<uint8_t> pushed_back;
    std::optional<uint8_t> pending_scan;  // second byte of an extended key already begun
    std::deque<Keystroke> host_queue;
    char32_t last_text = 0;  // of the byte read last
};

KeyboardState state;

uint8_t next_slot(uint8_t slot) { return static_cast<uint8_t>((slot + 1) % keyboard_buffer_slots); }

bool buffer_empty() { return bios().keyboard_head == bios().keyboard_tail; }

void slot_put(uint8_t slot, const Keystroke& k) {
    bios().keyboard_buffer[slot] = k.pair;
    bios().keyboard_text[slot] = k.text;
}

Keystroke slot_get(uint8_t slot) { return {bios().keyboard_buffer[slot], bios().keyboard_text[slot]}; }

bool buffer_put(const Keystroke& k) {
    BiosData& b = bios();
    uint8_t tail = static_cast<uint8_t>(b.keyboard_tail % keyboard_buffer_slots);
    if (next_slot(tail) == b.keyboard_head % keyboard_buffer_slots) return false;
    slot_put(tail, k);
    b.keyboard_tail = next_slot(tail);
    return true;
}

void refill_from_host() {
    while (!state.host_queue.empty() && buffer_put(state.host_queue.front())) state.host_queue.pop_front();
}

Keystroke buffer_take() {
    BiosData& b = bios();
    uint8_t head = static_cast<uint8_t>(b.keyboard_head % keyboard_buffer_slots);
    const Keystroke k = slot_get(head);
    b.keyboard_head = next_slot(head);
    refill_from_host();
    return k;
}

bool byte_ready() { return state.pushed_back || state.pending_scan || !buffer_empty(); }

// Shared with the parent process, which reads it while this one writes it.
std::atomic_ref<uint8_t> claim_flag() { return std::atomic_ref<uint8_t>(bios().keyboard_claimed); }

}  // namespace

KeyWaitClaim::KeyWaitClaim() {
    // Only a program on its parent's terminal shares the keyboard with a watcher.
    if (!screen_attached() || !machine_session().has_terminal() || machine_session().owns_terminal()) return;
    claimed_ = true;
    if (state.claims++ == 0) claim_flag().store(1);
}

KeyWaitClaim::~KeyWaitClaim() {
    if (claimed_ && --state.claims == 0) claim_flag().store(0);
}

bool keyboard_claimed() { return screen_attached() && claim_flag().load() != 0; }

void clear_keyboard_claim() {
    if (screen_attached()) claim_flag().store(0);
}

bool take_waiting_key() {
    if (!byte_ready()) return false;
    // An extended key is two bytes; both go.
    if (read_key() == 0 && byte_ready()) read_key();
    return true;
}

bool key_available() {
    if (byte_ready()) return true;
    machine_session().pump_input();
    return byte_ready();
}

int read_key() {
    state.last_text = 0;
    const KeyWaitClaim waiting;
    for (;;) {
        if (state.pushed_back) {
            int byte = *state.pushed_back;
            state.pushed_back.reset();
            return byte;
        }
        if (state.pending_scan) {
            int byte = *state.pending_scan;
            state.pending_scan.reset();
            return byte;
        }
        if (!buffer_empty()) {
            const Keystroke k = buffer_take();
            uint8_t character = static_cast<uint8_t>(k.pair & 0xFF);
            uint8_t scan = static_cast<uint8_t>(k.pair >> 8);
            // 0E0h with a scan code is an extended key of the enhanced keyboard; with
            // scan 0 it is the character alpha typed as such.
            if (character == 0 || (character == 0xE0 && scan != 0)) {
                state.pending_scan = scan;
                return 0;
            }
            state.last_text = k.text;
            return character;
        }
        machine_session().pump_input();
        if (byte_ready()) continue;
        // Nobody can ever type: Enter lets every wait for a key go on.
        if (!machine_session().input_interactive()) return '\r';
        machine_session().idle();
    }
}

char32_t key_text() { return state.last_text; }

// Holds a single byte: a second call before the next read replaces the first.
void push_back(int byte) { state.pushed_back = static_cast<uint8_t>(byte); }

bool store_keystroke(uint8_t character, uint8_t scan) {
    return buffer_put({static_cast<uint16_t>(scan << 8 | character)});
}

void store_keystroke_ahead(uint8_t character, uint8_t scan, char32_t text) {
    BiosData& b = bios();
    const auto before = [](uint8_t slot) {
        return static_cast<uint8_t>((slot + keyboard_buffer_slots - 1) % keyboard_buffer_slots);
    };
    const uint8_t head = static_cast<uint8_t>(b.keyboard_head % keyboard_buffer_slots);
    if (next_slot(static_cast<uint8_t>(b.keyboard_tail % keyboard_buffer_slots)) == head) {
        const uint8_t last = before(static_cast<uint8_t>(b.keyboard_tail % keyboard_buffer_slots));
        state.host_queue.push_front(slot_get(last));
        b.keyboard_tail = last;
    }
    b.keyboard_head = before(head);
    slot_put(b.keyboard_head, {static_cast<uint16_t>(scan << 8 | character), text});
}

void deliver_keystroke(uint8_t character, uint8_t scan, char32_t text) {
    const Keystroke k{static_cast<uint16_t>(scan << 8 | character), text};
    // Keys already waiting on the host side go first, to keep the typing order.
    if (!state.host_queue.empty() || !buffer_put(k)) state.host_queue.push_back(k);
}

// The ring buffer in the BIOS data is not emptied here.
void reset_keyboard() { state = KeyboardState{}; }

}  // namespace pc
