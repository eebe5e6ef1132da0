#pragma once
// Asking the terminal which picture form it draws. The environment (TERM and
// friends) does not tell a sixel xterm (`xterm -ti vt340`) from a plain one, but
// the terminal itself does: the kitty graphics query is answered only by
// terminals that speak kitty's protocol, and the primary device attributes (which
// every terminal answers) list 4 when sixel is drawn. The device attributes come
// last, so their answer ends the wait at once; a terminal that answers nothing
// costs only the time limit.
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/graphics_presenter.h"

namespace pc {

// The bytes that ask: the kitty query (a 1x1 image, query only), then DA1.
std::string_view graphics_query();

// What the terminal's answers so far tell.
struct GraphicsAnswer {
    bool complete = false;                     // DA1's answer arrived: nothing more will come
    std::optional<GraphicsProtocol> protocol;  // what the answers show, when complete
};
// Reads the answers to graphics_query() from what the terminal sent; anything
// else in between (keys typed early, noise) is passed over.
GraphicsAnswer parse_graphics_answer(std::string_view received);

// Whether the terminal is asked at all: only for the automatic choice, not inside
// tmux or screen (the multiplexer would answer, not the terminal that draws), and
// not on the Linux console or a dumb terminal, which draw neither form and may
// show the kitty query as text.
bool worth_asking(GraphicsChoice choice, const TerminalIdentity& identity);

// The form for the terminal on in_fd/out_fd: a profile choice other than automatic
// wins; where it is not worth asking the environment's rule stands; else the
// terminal is asked, waiting at most limit_ms for its answers, and the
// environment decides when the answers show neither kitty nor sixel. The answers
// are read here and never reach the program's input.
GraphicsProtocol ask_graphics_protocol(GraphicsChoice choice, const TerminalIdentity& identity, int in_fd,
                                       int out_fd, int limit_ms = 150);

// The same, with what the asking left: whether the query was sent, and all
// that was read meanwhile (the answers, and keys typed early), for the
// program's input to take in as if it had read it.
struct GraphicsAsked {
    GraphicsProtocol protocol = GraphicsProtocol::blocks;
    bool asked = false;
    std::string received;
};
GraphicsAsked ask_terminal_graphics(GraphicsChoice choice, const TerminalIdentity& identity, int in_fd, int out_fd,
                                    int limit_ms = 150);

}  // namespace pc
