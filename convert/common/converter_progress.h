#pragma once
// "Progress:" and the percentage, with the pass number when there are several
// passes, on rows 12 and 13 of the text screen, hung on the JPEG library's
// progress hook. The GIF reader counts its load of an interlaced picture as one
// extra pass of its own.
#include <cstdio>

#include <jpeglib.h>

namespace convert {

struct ConverterProgress {
    jpeg_progress_mgr pub{};  // progress_monitor, pass_counter, pass_limit, completed_passes, total_passes
    int extra_passes_done = 0;
    int extra_passes_total = 0;
    int last_percent = -1;
};

// The record behind a library object's progress hook, or nullptr when none is
// attached. With -verbose or -debug the display's record never is; the only one
// then is the interrupt handling's silent record (library_object.h), whose
// hook draws nothing, so that the reader's calls of the hook stay safe points.
ConverterProgress* progress_of(j_common_ptr cinfo);

// Attaches the record when the trace level is 0.
void start_progress(j_common_ptr cinfo, ConverterProgress& record);
// The hook: redraws rows 12 and 13 when the whole percentage changed.
void show_progress(j_common_ptr cinfo);
// The hook of a record that shows nothing: only a safe point for an interrupt.
void silent_progress(j_common_ptr cinfo);

}  // namespace convert
