#pragma once
// The PC keyboard as the programs read it: the BIOS keyboard buffer of
// (character, scan code) pairs, the console's one-byte push-back, and reads that
// deliver an extended key as a 0 byte followed by its scan code.
#include <cstdint>

namespace pc {

// Tells whether a key is waiting, without taking it. Takes in any terminal input
// that has arrived, without blocking.
bool key_available();
// Takes one key byte without echo, blocking (see idle()) until one arrives.
int read_key();
// The character that the byte read_key gave last stands for, when code page 437
// has no byte for it: such a character comes as missing_glyph (cp437.h), as the
// screen shows it. 0 after any other byte.
char32_t key_text();
// Returns one byte to the console input so that the next read_key yields it.
void push_back(int byte);
// Keyboard service 05h: stores a pair in the BIOS buffer; false when it is full.
bool store_keystroke(uint8_t character, uint8_t scan);
// Stores a pair at the head of the BIOS buffer, to be read before the keys
// already waiting there. With the buffer full, its last pair goes back to the
// front of the host queue, so no key is lost. text as key_text() tells it.
void store_keystroke_ahead(uint8_t character, uint8_t scan, char32_t text = 0);

// A program started on its parent's screen that waits for a key says so in the
// BIOS data area while one of these lives: the parent, which meanwhile takes a
// key as the order to stop it, leaves the keys to it. Nested claims count once.
class KeyWaitClaim {
public:
    KeyWaitClaim();
    ~KeyWaitClaim();
    KeyWaitClaim(const KeyWaitClaim&) = delete;
    KeyWaitClaim& operator=(const KeyWaitClaim&) = delete;

private:
    bool claimed_ = false;
};
// For the parent: whether the program it started waits for a key, and, before
// and after that program's run, that none does (a program killed during its
// wait leaves its claim behind).
bool keyboard_claimed();
void clear_keyboard_claim();
// A key typed ahead and waiting in the buffer (or half read) is taken and used
// up, without waiting for one. True when there was one.
bool take_waiting_key();

// The host side. A keystroke that came from the input source: into the BIOS
// buffer, or, while that is full (a paste), into a host queue that refills the
// buffer as the program drains it, so nothing typed is lost.
void deliver_keystroke(uint8_t character, uint8_t scan, char32_t text = 0);
// Boot: no push-back, no half-read extended key, an empty host queue.
void reset_keyboard();

}  // namespace pc
