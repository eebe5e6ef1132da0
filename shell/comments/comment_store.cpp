#include "shell/comments/comment_store.h"

#include <algorithm>
#include <cerrno>

#include "shell/panel/notices.h"
#include "shell/panel/listing_store.h"
#include "shell/shell.h"
#include "uilib/comment_text.h"
#include "uilib/message_format.h"

// The EMS form ends its text at the first NUL, so the file form reads its text
// up to a NUL too: both forms hand back the same text for the same fill.

bool fill_comment_store(Shell& shell, std::span<const uint8_t> text) {
    const bool cut = text.size() > comment_store_capacity;
    if (cut) {
        // Never half a character: the editor would take the whole for code page 437.
        const std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
        text = text.first(comment_text::cut_length(all, comment_store_capacity, comment_text::encoding_of(all)));
    }
    ListingStore& store = shell.store;
    if (store.ems_frame != 0) {
        map_area(store.comment_handle);
        std::span<uint8_t> frame = frame_bytes(store);
        std::copy(text.begin(), text.end(), frame.begin());
        frame[text.size()] = 0;
        return !cut;
    }
    if (!empty_swap_file(store.vm2)) return false;
    if (!text.empty() && store.vm2.write(text) != text.size()) return false;
    return !cut;
}

std::string comment_store_text(Shell& shell) {
    ListingStore& store = shell.store;
    if (store.ems_frame != 0) {
        map_area(store.comment_handle);
        std::span<uint8_t> frame = frame_bytes(store);
        auto end = std::find(frame.begin(), frame.end(), uint8_t{0});
        return std::string(frame.begin(), end);
    }
    std::string text;
    if (!store.vm2.is_open() || !store.vm2.seek(0, SEEK_SET)) return text;
    std::vector<uint8_t> block(64 * 1024);
    while (text.size() < comment_store_capacity) {
        size_t n = store.vm2.read(block);
        if (n == 0) break;
        text.append(block.begin(), block.begin() + static_cast<long>(n));
    }
    if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    if (text.size() > comment_store_capacity) text.resize(comment_store_capacity);
    return text;
}

void comment_store_failure_notice(Shell& shell) {
    const int error = shell.store.vm2.error();
    file_error_notice(format_text("Error writing %s", {swap_file_name(shell.store, 2)}), error != 0 ? error : EIO);
}
