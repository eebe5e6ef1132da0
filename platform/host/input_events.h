#pragma once
// What the host's input turns into before it reaches the keyboard buffer and the
// mouse driver: PC keystrokes, mouse button states at a cell, and resizes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace pc {

struct KeyEvent {
    uint8_t character = 0;  // 0 for an extended key
    uint8_t scan = 0;       // BIOS scan code
    // A character typed that code page 437 has no byte for: character is then
    // missing_glyph (cp437.h) and this the character itself; 0 for any other key.
    char32_t text = 0;
    bool operator==(const KeyEvent&) const = default;
};

struct MouseEvent {
    int column = 0;  // 0-based text cell
    int row = 0;
    bool left = false;  // button state after the event
    bool right = false;
    bool operator==(const MouseEvent&) const = default;
};

struct ResizeEvent {
    bool operator==(const ResizeEvent&) const = default;
};

using InputEvent = std::variant<KeyEvent, MouseEvent, ResizeEvent>;

// Where input comes from: the terminal, a test script, or nothing.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Waits up to timeout_ms (-1: no limit) for the next event. Nothing when the
    // time passed, or at once when no input can ever come.
    virtual std::optional<InputEvent> wait(int timeout_ms) = 0;
    // False when no one can ever type (no terminal): waits for a key return at once.
    virtual bool interactive() const = 0;
    // Whether the source can report a mouse.
    virtual bool has_mouse() const = 0;
};

// The source of a machine that nobody can type on: no terminal and no script.
class NoInput : public InputSource {
public:
    std::optional<InputEvent> wait(int) override { return std::nullopt; }
    bool interactive() const override { return false; }
    bool has_mouse() const override { return false; }
};

}  // namespace pc
