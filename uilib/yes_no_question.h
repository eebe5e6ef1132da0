#pragma once
// The wait for the answer to a Y/N question on the screen.
#include <optional>
#include <span>

#include "uilib/mouse.h"

// What Enter answers in a Y/N question.
enum class EnterAnswers { nothing, yes, no };

// The help page F1 shows in a question, in the colours of show_help.
struct HelpPage {
    int topic;  // a help_topic
    int fg, bg, highlight_fg;
};

struct YesNoQuestion {
    // The "<Y>" and "<N>" marks on the screen as click regions for 'Y' and 'N'.
    std::span<const ClickRegion> answers{};
    EnterAnswers enter = EnterAnswers::nothing;
    // F1 shows it and the question waits on (or, with any_key_answers, answers no).
    std::optional<HelpPage> help{};
    // One key answers: every key but Y (after F1's help page too) is a no.
    bool any_key_answers = false;
};

// Waits for the answer to the question on the screen: Y or N in either case or a
// click on their marks, Enter as the question says. True for yes. The question's
// box and its redraw stay with the caller.
bool ask_yes_no(const YesNoQuestion& question);
