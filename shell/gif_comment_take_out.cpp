// Taking a picture's comment out for the editor: the backup, the comment store
// filled with every sub-block, and the picture rebuilt without the extension.
#include "shell/gif_comment_take_out.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "shell/comment_store.h"
#include "shell/file_backup.h"
#include "shell/file_copy.h"
#include "shell/file_error_notice.h"
#include "shell/file_rebuild.h"
#include "shell/path_text.h"
#include "shell/shell.h"
#include "uilib/message_format.h"

namespace {

struct TakenComment {
    std::vector<uint8_t> text;
    uint32_t end = 0;  // just after the extension's terminating 0x00
};

// Every sub-block from the first size byte on, whatever its first byte.
TakenComment take_sub_blocks(pc::dos::File& picture, uint32_t position) {
    TakenComment taken;
    taken.end = position;
    if (!picture.seek(static_cast<long>(position), SEEK_SET)) return taken;
    std::vector<uint8_t> block(255);
    for (;;) {
        int size = picture.get_byte();
        if (size < 0) break;
        ++taken.end;
        if (size == 0) break;
        size_t got = picture.read(std::span(block).first(static_cast<size_t>(size)));
        taken.text.insert(taken.text.end(), block.begin(), block.begin() + static_cast<long>(got));
        taken.end += static_cast<uint32_t>(got);
        if (got < static_cast<size_t>(size)) break;
    }
    return taken;
}

// The picture without the extension from start to end, put in its place in one step.
bool write_without_comment(Shell& shell, pc::dos::File& picture, const std::string& path, uint32_t start,
                           uint32_t end) {
    long length = file_length(picture);
    FileRebuild rebuild(path);
    shell.target_name = path;  // the new version is made in its directory
    int error = 0;
    if (length < 0)
        rebuild.fail(picture.error());
    else if (rebuild.is_open()) {
        if (!picture.seek(0, SEEK_SET) || !copy_bytes(picture, rebuild.out(), start, error) ||
            !picture.seek(static_cast<long>(end), SEEK_SET) ||
            !copy_bytes(picture, rebuild.out(), static_cast<uint64_t>(length) - end, error))
            rebuild.fail(error != 0 ? error : picture.error());
    }
    picture.close();
    if (rebuild.commit()) return true;
    failed_rebuild_notice(rebuild, path_without_drive(path));
    return false;
}

}  // namespace

bool take_out_gif_comment(Shell& shell, pc::dos::File& picture, const std::string& path, uint32_t position) {
    const uint32_t start = position - 2;  // the extension's 0x21
    if (!make_file_backup(shell, path)) return false;
    TakenComment taken = take_sub_blocks(picture, position);
    if (!fill_comment_store(shell, taken.text) && taken.text.size() <= comment_store_capacity) {
        // The swap file could not take the text: the editor would start from
        // something else than the picture's comment.
        file_error_notice(format_text("Error writing %s", {swap_file_name(shell.store, 2)}),
                          shell.store.vm2.error() != 0 ? shell.store.vm2.error() : EIO);
        pc::dos::remove_file(file_backup_path(shell));
        return false;
    }
    if (!write_without_comment(shell, picture, path, start, taken.end)) {
        pc::dos::remove_file(file_backup_path(shell));
        return false;
    }
    return true;
}
