/*
 * Settles the rewrites that the platform reports as interrupted and tells the user the outcome of
 * each. Recovery and the gathering of messages come first, and the notices, which wait for keys,
 * are shown only afterwards.
 */
#include "shell/files/interrupted_saves.h"

#include <string>
#include <utility>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/dos/dos_leftovers.h"
#include "shell/panel/main_screen.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "uilib/message_format.h"
#include "uilib/textui.h"

namespace {

using Outcome = pc::dos::InterruptedRewrite::Outcome;

int what_became_of_it(Outcome outcome) {
    switch (outcome) {
    case Outcome::put_back: return msg::cut_short_put_back;
    case Outcome::finished: return msg::cut_short_finished;
    case Outcome::untouched: return msg::cut_short_untouched;
    case Outcome::damaged: return msg::cut_short_damaged;
    case Outcome::kept: break;
    }
    // No message fits: the caller skips a negative result.
    return -1;
}

}  // namespace

void settle_interrupted_saves(Shell& shell) {
    // Collected before anything is drawn, so that the panel is rebuilt only when there is
    // something to tell, and no file waits for a key press to be settled.
    std::vector<std::pair<std::string, std::string>> notices;
    for (const auto& settled : pc::dos::recover_interrupted_rewrites()) {
        if (settled.outcome == Outcome::kept) continue;
        const int reason = what_became_of_it(settled.outcome);
        if (reason < 0) continue;
        notices.emplace_back(with_path(msg::save_cut_short, settled.original), get_message(reason));
    }
    if (notices.empty()) return;
    // The user sees where the shell stands before being told.
    rebuild_panel(shell);
    shell.redraw = false;
    for (const auto& [line, reason] : notices) file_error_notice(line, reason);
}
