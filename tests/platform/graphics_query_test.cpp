// The terminal asked for its picture form: its answers read (a table of what
// terminals send), and the question put on a pseudo terminal where the test
// plays the terminal, answering or not.
#include "platform/host/graphics_query.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace {

using P = pc::GraphicsProtocol;

// Each row gives bytes as a terminal would send them and what must be read from them. Only a
// finished DA1 report, from Esc [ ? to its closing c, makes an answer complete. A kitty OK
// followed by a lone Esc still yields no protocol.
TEST(GraphicsAnswer, ReadsWhatTerminalsSend) {
    struct Case {
        const char* name;
        std::string received;
        bool complete;
        // Empty both for an unfinished answer and for a finished one that offers neither form, so
        // only the complete flag tells these apart.
        std::optional<P> protocol;
    };
    // The 4 in a DA1 report must be a whole parameter: 62;14;44 has the digit but offers no sixel,
    // while a 4 in first, middle or last place counts. A kitty OK outranks that 4, and a kitty
    // error leaves the decision to it, as the EINVAL row shows by ending in sixel.
    const std::vector<Case> cases = {
        {"kitty OK, then DA1", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, P::kitty},
        {"kitty OK wins over sixel", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c", true, P::kitty},
        {"kitty error", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c", true, std::nullopt},
        {"kitty error, DA1 with 4", "\x1b_Gi=31;EINVAL:x\x1b\\\x1b[?62;4c", true, P::sixel},
        {"DA1 with 4 (vt340 xterm)", "\x1b[?63;1;2;4;6;9;15;16;22;28c", true, P::sixel},
        {"DA1 with 4 last", "\x1b[?62;4c", true, P::sixel},
        {"DA1 with 4 alone", "\x1b[?4c", true, P::sixel},
        {"DA1 without 4", "\x1b[?64;1;2;6;9;15;18;21;22c", true, std::nullopt},
        {"DA1 with 14 and 44, not 4", "\x1b[?62;14;44c", true, std::nullopt},
        {"plain vt100 DA1", "\x1b[?1;2c", true, std::nullopt},
        {"keys typed early, then DA1", "ab\x1b[A\x1b[?62;4c", true, P::sixel},
        {"another report first", "\x1b[?1;0n\x1b[?62;4c", true, P::sixel},
        {"garbage", "xyz\x1b\x1b[q\x1b_Z", false, std::nullopt},
        {"split kitty answer", "\x1b_Gi=31;O", false, std::nullopt},
        {"split DA1", "\x1b[?62;", false, std::nullopt},
        {"split DA1 at its start", "\x1b_Gi=31;OK\x1b\\\x1b", false, std::nullopt},
        {"nothing", "", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pc::GraphicsAnswer answer = pc::parse_graphics_answer(c.received);
        EXPECT_EQ(answer.complete, c.complete);
        EXPECT_EQ(answer.protocol, c.protocol);
    }
}

// Input may arrive in pieces of any length, so no proper prefix may pass as complete.
TEST(GraphicsAnswer, ASplitAnswerReadsTheSameWhenWhole) {
    const std::string whole = "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c";
    // The last cut lacks just the closing c. The whole string is left to the check after the loop,
    // where kitty wins although the DA1 part carries a 4.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(pc::parse_graphics_answer(whole.substr(0, cut)).complete);
    }
    EXPECT_EQ(pc::parse_graphics_answer(whole).protocol, P::kitty);
}

TEST(GraphicsAnswer, AskedOnlyWhereTheAnswerComesFromTheDrawingTerminal) {
    using C = pc::GraphicsChoice;
    struct Case {
        C choice;
        const char* term;
        bool asked;
    };
    // Inside tmux or screen the query would reach the multiplexer. The row screen.xterm-256color
    // is refused although it contains xterm, so the start of the name decides there. A form fixed
    // by choice is never worth asking about, even on xterm.
    const std::vector<Case> cases = {
        {C::automatic, "xterm", true},          {C::automatic, "xterm-256color", true},
        {C::automatic, "mlterm", true},         {C::automatic, "tmux-256color", false},
        {C::automatic, "screen.xterm-256color", false}, {C::automatic, "linux", false},
        {C::automatic, "dumb", false},          {C::automatic, "", false},
        {C::sixel, "xterm", false},             {C::blocks, "xterm", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        pc::TerminalIdentity id;
        id.term = c.term;
        EXPECT_EQ(pc::worth_asking(c.choice, id), c.asked);
    }
}

// The question on a pty: the child asks and ends with the form as its status,
// after reading one more byte the test types (with its line end: the terminal's
// own modes are back), which must be that byte and not what is left of the answers.
class GraphicsQuestion : public testing_support::PtySession {
protected:
    // Given to the child as its waiting time and used by the tests for their time bounds, so both
    // move together.
    static constexpr int limit_ms = 150;

    // Choice and terminal name are captured by value because the lambda runs in the child. The
    // calling test then plays the terminal through type and read_until, and must end by typing z
    // and a line end, or the child stays in its last read.
    void ask(pc::GraphicsChoice choice, const std::string& term) {
        struct winsize ws {};
        ws.ws_col = 80;
        ws.ws_row = 25;
        start(ws, [choice, term] {
            pc::TerminalIdentity id;
            id.term = term;
            // ASKED is written only after this call has returned. A test that waits for the word
            // before typing z can be sure that the z is not taken for part of an answer.
            P p = pc::ask_graphics_protocol(choice, id, STDIN_FILENO, STDOUT_FILENO, limit_ms);
            (void)!::write(STDOUT_FILENO, "ASKED\n", 6);
            char next = 0;
            // Unread answer bytes would come before the z and turn the status into 100, a value
            // kept apart from the protocol numbers.
            if (::read(STDIN_FILENO, &next, 1) != 1 || next != 'z') return 100;
            return static_cast<int>(p);
        });
    }
    // Turns the child's exit status back into the protocol it was cast from. The checks are EXPECT
    // and not ASSERT because an ASSERT can't be used in a function that returns a value.
    P ended_with() {
        int status = 0;
        EXPECT_TRUE(reap_within(std::chrono::seconds(5), status));
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 100) << "the answers reached the input";
        return static_cast<P>(WEXITSTATUS(status));
    }
};

TEST_F(GraphicsQuestion, DA1WithSixelChoosesSixelWithoutWaitingOutTheLimit) {
    ask(pc::GraphicsChoice::automatic, "xterm");
    // The question must be seen before the answer is typed, and the clock starts only then, so the
    // child's start-up time doesn't count against the limit.
    ASSERT_TRUE(read_until("\x1b[c"));
    auto answered = std::chrono::steady_clock::now();
    type("\x1b[?62;");  // in two reads
    type("4c");
    ASSERT_TRUE(read_until("ASKED"));
    // Well inside the limit (the pty's round trip is far shorter than it).
    EXPECT_LT(std::chrono::steady_clock::now() - answered, std::chrono::milliseconds(limit_ms - 50));
    type("z\n");
    EXPECT_EQ(ended_with(), P::sixel);
}

TEST_F(GraphicsQuestion, KittyAnswerChoosesKitty) {
    ask(pc::GraphicsChoice::automatic, "xterm-256color");
    // Matching the full text also fixes the order: the kitty query goes out before the DA1
    // request, so the DA1 report can mark the end of both answers.
    ASSERT_TRUE(read_until("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c"));
    type("\x1b_Gi=31;OK\x1b\\\x1b[?62;22c");
    ASSERT_TRUE(read_until("ASKED"));
    type("z\n");
    EXPECT_EQ(ended_with(), P::kitty);
}

TEST_F(GraphicsQuestion, NoAnswerFallsBackToTheEnvironmentWithinTheLimit) {
    ask(pc::GraphicsChoice::automatic, "mlterm");
    ASSERT_TRUE(read_until("\x1b[c"));
    auto asked = std::chrono::steady_clock::now();
    // Two seconds is far looser than the bound checked below, so a late fallback fails on its
    // measured time and not on a missing word.
    ASSERT_TRUE(read_until("ASKED", std::chrono::seconds(2)));
    auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(waited, std::chrono::milliseconds(limit_ms + 300));
    type("z\n");
    EXPECT_EQ(ended_with(), P::sixel);  // mlterm's, from the environment
}

TEST_F(GraphicsQuestion, NotAskedInsideTmux) {
    ask(pc::GraphicsChoice::automatic, "tmux-256color");
    ASSERT_TRUE(read_until("ASKED"));
    // Whatever the child asked would have been written before ASKED, so by now the collected
    // output would contain it.
    EXPECT_EQ(output.find("\x1b[c"), std::string::npos);
    type("z\n");
    EXPECT_EQ(ended_with(), P::blocks);
}

TEST_F(GraphicsQuestion, NotAskedWhenTheProfileChoosesTheForm) {
    ask(pc::GraphicsChoice::kitty, "xterm");
    ASSERT_TRUE(read_until("ASKED"));
    EXPECT_EQ(output.find("\x1b[c"), std::string::npos);
    type("z\n");
    // An xterm that was never asked would give no reason for kitty; the result can only come from
    // the choice handed in.
    EXPECT_EQ(ended_with(), P::kitty);
}

}  // namespace

namespace {

// Only a program that draws pictures asks at boot; the others do not pay the wait.
class BootQuestion : public testing_support::PtySession, public testing::WithParamInterface<bool> {};

TEST_P(BootQuestion, AskedOnlyByAProgramThatDrawsPictures) {
    const bool draws = GetParam();
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    start(ws, [draws] {
        pc::BootOptions options = testing_support::terminal_options("adapter=vga");
        options.draws_pictures = draws;
        // 99 marks a failed boot, so it can't be confused with the 0 of a full boot and shutdown.
        if (pc::boot(std::move(options)) != 0) return 99;
        pc::shutdown();
        return 0;
    });
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(5), status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The result is not checked: the call is here to gather the output up to the switch back from
    // the alternate screen, or for half a second at most.
    read_until("\x1b[?1049l", std::chrono::milliseconds(500));
    // Comparing with draws tests both directions: the query must be there for a viewer and must be
    // absent for the others.
    EXPECT_EQ(output.find(std::string(pc::graphics_query())) != std::string::npos, draws);
}

INSTANTIATE_TEST_SUITE_P(Programs, BootQuestion, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "viewer" : "others"; });

}  // namespace
