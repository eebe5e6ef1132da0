/*
 * Turns DOS names and paths into the text shown on screen, and orders listing entries by name.
 * Host names pass through name_cells, which gives one byte per character, so lengths taken
 * afterwards count screen cells. The functions that take DOS names or paths return them unchanged
 * when long_names_shown says no. Otherwise shown_name looks up a whole path through shown_path,
 * and shown_made_name only the directory.
 */
#include "shell/panel/host_names.h"

#include "platform/dos/dos_long_names.h"
#include "platform/host/name_collation.h"
#include "shell/commands/commands.h"
#include "shell/panel/notices.h"
#include "uilib/comment_text.h"

bool long_names_shown() { return pc::dos::long_names_available(); }

std::string name_cells(std::string_view host_name) {
    std::string cells;
    for (const auto& character : comment_text::characters(host_name, comment_text::Encoding::utf8))
        cells += static_cast<char>(character.cell);
    return cells;
}

std::string cut_name_cells(std::string_view host_name, size_t width) {
    std::string cells = name_cells(host_name);
    if (cells.size() <= width) return cells;
    // Without this, width - 1 would wrap around to a huge size.
    if (width == 0) return {};
    // The mark takes one of the cells: 20 cells at width 13 become 12 and the mark.
    cells.resize(width - 1);
    return cells + cut_mark;
}

bool listed_before(const ListingEntry& a, const ListingEntry& b) {
    // An entry without a host name takes its place by its DOS name.
    const std::string_view a_name = a.host_name.empty() ? a.name : a.host_name;
    const std::string_view b_name = b.host_name.empty() ? b.name : b.host_name;
    // Equal names give false both ways, as a sort's ordering must.
    return pc::compare_names_for_user(a_name, b_name) < 0;
}

namespace {

// The last component of a path, after its last '\\' or its drive's ':'.
size_t last_component_start(std::string_view path) {
    const size_t separator = path.find_last_of("\\:");
    // "C:\DIR\NAME" gives 7, "C:NAME" 2 and a bare name 0; a path ending in a separator gives its
    // own length, an empty component.
    return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

std::string shown_path(std::string_view path) {
    if (!long_names_shown()) return std::string(path);
    std::string long_path;
    if (pc::dos::long_path_form(path, pc::dos::PathForm::long_names, long_path) != 0) return std::string(path);
    // A path from the drive's current directory ("C:NAME") stays one.
    if (path.find('\\') == std::string_view::npos)
        return std::string(path.substr(0, last_component_start(path))) +
               name_cells(std::string_view(long_path).substr(last_component_start(long_path)));
    return name_cells(long_path);
}

std::string shown_made_name(std::string_view dos_path, std::string_view host_path) {
    if (!long_names_shown()) return std::string(dos_path);
    const size_t slash = host_path.find_last_of('/');
    const std::string_view host_name = slash == std::string_view::npos ? host_path : host_path.substr(slash + 1);
    std::string directory(dos_path.substr(0, last_component_start(dos_path)));
    // A directory below a root ("C:\\PICS\\") by its host names too.
    if (directory.size() > 3 && directory.back() == '\\') {
        // "C:\PICS\" is looked up as "C:\PICS" and gets its backslash back afterwards; "C:\",
        // three characters long, never comes here.
        directory.pop_back();
        directory = shown_path(directory) + '\\';
    }
    return directory + name_cells(host_name);
}

std::string shown_name(const Shell& shell, std::string_view name) {
    if (!long_names_shown()) return std::string(name);
    return path_without_drive(shown_path(file_path(shell, name)));
}
