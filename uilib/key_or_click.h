#pragma once
// The next key or click.
#include <functional>
#include <span>

#include "uilib/mouse.h"

struct KeyWait {
    // The key a left click in each region stands for; a click outside them all
    // reads as 0.
    std::span<const ClickRegion> regions{};
    // For a program that acts on a recorded signal at safe points: called before
    // the wait, after each slice of it and after the key. While the terminal can
    // type, the wait is cut into slices of slice_ms, each ended early when
    // signal_pending() says a signal came.
    std::function<void()> safe_point{};
    std::function<bool()> signal_pending{};
    unsigned slice_ms = 100;
};

// The next key (wait_key's code) or the key of the clicked region, the mouse
// pointer shown while it waits. When nobody can ever type, wait_key's Enter.
int read_key_or_click(const KeyWait& wait = {});
