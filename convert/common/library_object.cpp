#include "convert/common/library_object.h"

#include "convert/common/converter_progress.h"
#include "platform/dos/dos_break.h"
#include "platform/machine.h"

namespace convert {
namespace {

// The object an interrupt destroys, while the handling is installed.
j_common_ptr guarded = nullptr;

// The record of an object that shows no progress: its hook is only a safe point.
ConverterProgress silent_record;

void end_interrupted_conversion() {
    j_common_ptr cinfo = guarded;
    // No trace window may wait for a key while the object goes.
    cinfo->err->trace_level = 0;
    destroy_library_object(cinfo);
    pc::terminate(1);
}

}  // namespace

void destroy_library_object(j_common_ptr cinfo) {
    remove_interrupt_cleanup();
    if (!library_object_alive(cinfo)) return;
    jpeg_destroy(cinfo);
    // An object without its memory manager is one the library never created or
    // has destroyed; marking it so makes a second destruction a no-op.
    cinfo->mem = nullptr;
}

bool library_object_alive(j_common_ptr cinfo) { return cinfo->mem != nullptr; }

void install_interrupt_cleanup(j_common_ptr cinfo) {
    remove_interrupt_cleanup();
    guarded = cinfo;
    if (cinfo->progress == nullptr) {
        silent_record = ConverterProgress{};
        silent_record.pub.progress_monitor = silent_progress;
        cinfo->progress = &silent_record.pub;
    }
    pc::dos::set_break_handler(end_interrupted_conversion);
}

void remove_interrupt_cleanup() {
    pc::dos::restore_break_handling();
    guarded = nullptr;
}

void act_on_interrupt() { pc::dos::check_break(); }

bool interrupt_pending() { return pc::dos::break_pending(); }

int interruptible_getc(FILE* file) {
    const InterruptibleWait wait;
    return std::getc(file);
}

}  // namespace convert
