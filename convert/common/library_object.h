#pragma once
// The converter's one JPEG library object: its end, from whichever path
// reaches it first (the error exit, an interrupt, or the front end's own
// clean-up), the interrupt handling that ends it at a safe point, and the
// memory limit that refuses a picture before anything is allocated for it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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

// ---- memory limit ----

// The JPEG library keeps a whole picture in memory when it must (an interlaced
// GIF, a progressive or optimized JPEG, two-pass quantization) and this build of
// it has no backing store. A tiny file can declare 65535 x 65535 pixels; without
// a modest limit the run would grab gigabytes and push the machine into swap or
// the out-of-memory killer. Such a picture is refused before anything is
// allocated for it, with words that say what to do.

// Counted as -maxmemory counts, in millions of bytes: -maxmemory 256m is the default.
constexpr long default_memory_limit = 256L * 1000 * 1000;

// Unless the library was given a limit already (the JPEGMEM environment
// variable), the default limit; -maxmemory overrides it.
void limit_memory_by_default(j_common_ptr cinfo);

// Bytes the library's buffers for a whole picture take: rows x bytes_per_row of
// samples, or rows x blocks_per_row of coefficient blocks.
std::uint64_t whole_sample_buffer(std::uint64_t bytes_per_row, std::uint64_t rows);
std::uint64_t whole_block_buffer(std::uint64_t blocks_per_row, std::uint64_t rows);
// The coefficient buffers of a whole picture of the object's components, each
// padded to whole blocks and whole sampling groups.
std::uint64_t whole_coefficient_buffers(JDIMENSION width, JDIMENSION height, const jpeg_component_info* components,
                                        int component_count, int max_h_samp, int max_v_samp);

// What a picture beyond the limit is told: how much it needs (0: unknown, the
// library found out itself) and the limit, and that -maxmemory sets it.
std::string memory_limit_text(j_common_ptr cinfo, std::uint64_t needed_bytes);

// A picture whose whole-picture buffers need more than the limit ends the
// conversion at once: the text in the message window, the object destroyed,
// status 1. A limit of 0 (or below) is the library's "no limit".
void refuse_beyond_memory_limit(j_common_ptr cinfo, std::uint64_t needed_bytes);

}  // namespace convert
