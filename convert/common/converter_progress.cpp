#include "convert/common/converter_progress.h"

#include <cstdint>
#include <cstdio>

#include "convert/common/library_object.h"
#include "platform/machine.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace convert {

ConverterProgress* progress_of(j_common_ptr cinfo) {
    if (cinfo->progress == nullptr) return nullptr;
    const auto monitor = cinfo->progress->progress_monitor;
    if (monitor != show_progress && monitor != silent_progress) return nullptr;
    // The library's record is the first member, so the hook's record is ours.
    return reinterpret_cast<ConverterProgress*>(cinfo->progress);
}

void start_progress(j_common_ptr cinfo, ConverterProgress& record) {
    if (cinfo->err->trace_level != 0) return;
    record.pub.progress_monitor = show_progress;
    record.extra_passes_done = 0;
    record.extra_passes_total = 0;
    record.last_percent = -1;
    cinfo->progress = &record.pub;
}

void show_progress(j_common_ptr cinfo) {
    // The hook is the conversion's most frequent safe point for an interrupt.
    act_on_interrupt();
    ConverterProgress* record = progress_of(cinfo);
    if (record == nullptr || record->pub.progress_monitor != show_progress) return;
    const jpeg_progress_mgr& pub = record->pub;
    // A pass whose size is not known yet has nothing to show.
    if (pub.pass_limit <= 0) return;
    const int total = pub.total_passes + record->extra_passes_total;
    // 64 bits: the counters of a huge picture would overflow 32 bits times 100.
    const int percent = static_cast<int>(static_cast<int64_t>(pub.pass_counter) * 100 / pub.pass_limit);
    if (percent == record->last_percent) return;
    record->last_percent = percent;
    put_text_at(-1, 12, "Progress:", color::black, color::light_gray);
    char line[64];
    if (total > 1)
        std::snprintf(line, sizeof line, "Pass %d/%d:%3d%% ", pub.completed_passes + record->extra_passes_done + 1,
                      total, percent);
    else
        std::snprintf(line, sizeof line, "%3d%%", percent);
    put_text_at(-1, 13, line, color::black, color::light_gray);
    pc::present();
}

void silent_progress(j_common_ptr) { act_on_interrupt(); }

}  // namespace convert
