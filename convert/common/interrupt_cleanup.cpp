#include "convert/common/interrupt_cleanup.h"

#include <signal.h>

#include <csignal>

#include "convert/common/converter_progress.h"
#include "convert/common/library_object.h"
#include "platform/machine.h"
#include "platform/host/signals.h"

namespace convert {
namespace {

constexpr int handled_signals[] = {SIGINT, SIGTERM};
constexpr int handled_count = 2;

// Outside a blocking call the handler only sets pending (besides the
// dispositions it hands back on a second signal); the rest belongs to the
// conversion. Inside one it ends the run at once (blocking_call.h).
volatile std::sig_atomic_t pending = 0;

struct CleanupState {
    j_common_ptr guarded = nullptr;
    bool installed = false;
    bool handling[handled_count] = {};
    struct sigaction previous[handled_count] = {};
};

CleanupState state;

// The record of an object that shows no progress: its hook is only a safe point.
ConverterProgress silent_record;

extern "C" void record_interrupt(int sig) {
    if (pc::inside_blocking_call()) pc::signals::restore_and_exit(sig, 1);
    if (pending != 0) {
        // The first signal has not reached a safe point: the platform's handling
        // (or the default action) takes this one as soon as the handler returns.
        for (int i = 0; i < handled_count; ++i)
            if (handled_signals[i] == sig) sigaction(sig, &state.previous[i], nullptr);
        raise(sig);
        return;
    }
    pending = sig;
}

}  // namespace

void install_interrupt_cleanup(j_common_ptr cinfo) {
    remove_interrupt_cleanup();
    state.guarded = cinfo;
    pending = 0;
    if (cinfo->progress == nullptr) {
        silent_record = ConverterProgress{};
        silent_record.pub.progress_monitor = silent_progress;
        cinfo->progress = &silent_record.pub;
    }
    struct sigaction action {};
    action.sa_handler = record_interrupt;
    sigemptyset(&action.sa_mask);
    for (int s : handled_signals) sigaddset(&action.sa_mask, s);
    // A call that is not marked as blocking goes on after the handler: the
    // conversion stops at its next safe point, not inside the C library's stdio.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < handled_count; ++i) {
        struct sigaction current {};
        sigaction(handled_signals[i], nullptr, &current);
        // A signal the program was started to ignore (a background job) stays ignored.
        if (current.sa_handler == SIG_IGN) continue;
        sigaction(handled_signals[i], &action, &state.previous[i]);
        state.handling[i] = true;
    }
    state.installed = true;
}

void remove_interrupt_cleanup() {
    if (!state.installed) return;
    for (int i = 0; i < handled_count; ++i)
        if (state.handling[i]) sigaction(handled_signals[i], &state.previous[i], nullptr);
    state = CleanupState{};
    pending = 0;
}

void act_on_interrupt() {
    if (pending == 0 || state.guarded == nullptr) return;
    j_common_ptr cinfo = state.guarded;
    // No trace window may wait for a key while the object goes.
    cinfo->err->trace_level = 0;
    destroy_library_object(cinfo);
    pc::terminate(1);
}

bool interrupt_pending() { return pending != 0; }

int interruptible_getc(FILE* file) {
    const InterruptibleWait wait;
    return std::getc(file);
}

}  // namespace convert
