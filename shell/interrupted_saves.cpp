/*
 * Reports at the user's screen what became of saves that were interrupted. The recovery runs first
 * and its results are gathered as pairs of lines; only then is the panel drawn and each pair
 * shown. With nothing to tell, the screen is left alone.
 */
#include "shell/interrupted_saves.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "shell/main_screen.h"
#include "shell/notices.h"
#include "shell/shell.h"
#include "uilib/message_format.h"

namespace {

using Outcome = pc::dos::InterruptedRewrite::Outcome;

const char* what_became_of_it(Outcome outcome) {
    switch (outcome) {
    case Outcome::put_back: return "it was left half-written and has been put back as it was before.";
    case Outcome::finished: return "it had been written whole: the file holds what was saved.";
    case Outcome::untouched: return "it had not been changed yet: the file is as it was.";
    case Outcome::damaged: return "the copy of the file as it was is damaged: the file may be incomplete.";
    case Outcome::kept: break;
    }
    return "";
}

}  // namespace

void settle_interrupted_saves(Shell& shell) {
    std::vector<std::pair<std::string, std::string>> notices;
    for (const auto& settled : pc::dos::recover_interrupted_rewrites()) {
        if (settled.outcome == Outcome::kept) continue;
        const std::string line = "A save of %s was cut short;";
        // The two characters of %s do not count: the fixed text takes 25, and the path gets the
        // rest of the line, losing its front if longer.
        const size_t room = widest_box_line - (line.size() - 2);
        notices.emplace_back(format_text(line, {cut_from_front(settled.original, room)}),
                             what_became_of_it(settled.outcome));
    }
    if (notices.empty()) return;
    // The user sees where the shell stands before being told.
    rebuild_panel(shell);
    // Set after rebuild_panel, which has just drawn the panel.
    shell.redraw = false;
    for (const auto& [line, reason] : notices) file_error_notice(line, reason);
}
