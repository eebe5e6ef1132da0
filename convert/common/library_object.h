#pragma once
// The converter's one JPEG library object: its end, from whichever path
// reaches it first (the error exit, an interrupt, or the front end's own
// clean-up), and the interrupt handling that ends it at a safe point.
#include <cstdio>

#include <jpeglib.h>

#include "platform/dos/dos_break.h"

namespace convert {

// Drops the interrupt handling, then destroys the object (the library removes
// its temporary files) and marks it destroyed, so that a later call does nothing.
void destroy_library_object(j_common_ptr cinfo);

// Whether the object still needs destroying.
bool library_object_alive(j_common_ptr cinfo);

// ---- interrupts ----

// Ctrl-C or a termination signal during a conversion: the library object is
// destroyed, so that the library removes its temporary backing-store files, and
// the program ends with status 1.
//
// Destroying the object frees memory, which a signal handler may not do: the
// handler only records the signal, and the conversion acts on it at its next
// safe point (the library's progress hook, each row the front end passes, a
// wait for a key). A second signal before that point is left to the platform's
// own handling, which puts the terminal back and ends the program.
//
// A call that can wait for ever (opening a FIFO, reading a pipe) would never
// reach a safe point: inside one, the signal ends the program at once with
// status 1, the terminal put back. The object cannot be destroyed from a signal
// handler, and need not be: this build of the library keeps its buffers in
// memory only, so no temporary file of it is ever left behind.

// Registers the destruction of the given library object as the program's
// break handler (dos_break.h), which DOS runs at the next safe point after
// SIGINT or SIGTERM; done right after the object and the message table are set up.
// When the object has no progress hook yet it gets a silent one, so that the
// library's long passes reach a safe point even when no progress is shown.
void install_interrupt_cleanup(j_common_ptr cinfo);
// The object is gone (destroyed at the end of the run): nothing left to clean.
void remove_interrupt_cleanup();

// A safe point: when a signal has been recorded, sets the trace level to 0,
// destroys the object and ends the program with status 1 (pc::terminate).
void act_on_interrupt();
// Whether a signal is waiting for the next safe point.
bool interrupt_pending();

// Marks a call that may block for ever on a file: a signal inside it ends the
// program at once (dos_break.h), and one recorded before is acted on first, as
// at any safe point.
using InterruptibleWait = pc::dos::BreakableWait;

// getc of a file that may be a pipe, as a marked call.
int interruptible_getc(FILE* file);

}  // namespace convert
