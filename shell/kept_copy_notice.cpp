#include "shell/kept_copy_notice.h"

#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "shell/file_error_notice.h"
#include "shell/main_screen.h"
#include "shell/path_text.h"
#include "shell/shell.h"
#include "uilib/message_format.h"
#include "uilib/textui.h"

namespace {

// The notice box holds lines of 76 characters.
constexpr size_t notice_line = 76;

// A message whose one string argument is a path: the path is cut from its front
// so that the whole line fits the box.
std::string with_path(int message, const std::string& path) {
    const size_t room = notice_line - std::min(notice_line, format_message(message, {std::string()}).size());
    return format_message(message, {cut_from_front(path, room)});
}

}  // namespace

void kept_copy_notice(const std::string& copy) { file_error_notice(with_path(78, copy), ""); }

void leftover_copy_notices(Shell& shell) {
    std::vector<std::pair<std::string, std::string>> notices;
    for (const auto& leftover : pc::dos::leftover_backups()) {
        const std::string original = leftover.original.empty() ? std::string("?") : leftover.original;
        notices.emplace_back(with_path(79, original), with_path(80, leftover.copy));
    }
    const std::string image_tmp = shell.program_dir + "IMAGE.TMP";
    if (pc::dos::File::open(image_tmp, "rb")) {
        const auto host = pc::dos::host_path(image_tmp);
        notices.emplace_back(format_message(81, {}), cut_from_front(host ? *host : image_tmp, notice_line));
    }
    if (notices.empty()) return;
    // The user sees where the shell stands before being told.
    rebuild_panel(shell);
    shell.redraw = false;
    for (const auto& [line, reason] : notices) file_error_notice(line, reason);
}
