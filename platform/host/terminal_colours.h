#pragma once
// The 16 text colours on a terminal. The VGA's colours are sent in the best form
// the terminal takes: 24-bit, the nearest entries of the 256-colour cube and grey
// ramp (the palette's first 16 entries are the user's theme, so they are never
// relied on for a fixed colour), or the 16 ANSI colours, whose light grey is far
// lighter than the VGA's and is therefore given foregrounds that stay readable.
#include <cstdint>
#include <string>

#include "platform/machine_profile.h"

namespace pc {

enum class ColourForm { truecolor, palette256, ansi16 };

// What the environment says about the terminal's colours.
struct ColourEnvironment {
    std::string term;          // TERM
    std::string colorterm;     // COLORTERM
    std::string vte_version;   // VTE_VERSION, e.g. 6003 for VTE 0.60.3
    std::string xterm_version; // XTERM_VERSION, e.g. XTerm(379): xterm itself, not one claiming its name
    bool mlterm = false;       // MLTERM is set
};
ColourEnvironment colour_environment();

// A profile choice other than automatic wins; else true colour when COLORTERM,
// the terminal's name, VTE or xterm's version says so, 256 colours when the name
// or the program says so, else the 16 ANSI colours.
ColourForm choose_colour_form(ColourChoice choice, const ColourEnvironment& environment);

// Appends the SGR sequence that sets both colours of a text attribute (the blink
// bit is not shown).
void append_colour_sgr(std::string& s, ColourForm form, uint8_t attribute);

// With the 16 ANSI colours, the terminal's palette is set to the VGA's colours
// for the run (OSC 4) and its own given back at exit (OSC 104, which resets the
// entries to the terminal's configured ones). Nothing where the sequence would
// be shown as text or kept from the real terminal: the Linux console (whose
// palette is the VGA's already), screen, tmux, a dumb terminal. A terminal may
// ignore the sequence, so the foregrounds stay readable on its own grey too.
struct PaletteChange {
    std::string set;
    std::string reset;
};
PaletteChange run_palette(ColourForm form, const ColourEnvironment& environment);

}  // namespace pc
