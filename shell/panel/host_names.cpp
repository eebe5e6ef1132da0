#include "shell/panel/host_names.h"

#include "platform/dos/dos_long_names.h"
#include "platform/host/name_collation.h"
#include "shell/commands/commands.h"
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
    if (width == 0) return {};
    cells.resize(width - 1);
    return cells + cut_mark;
}

bool listed_before(const ListingEntry& a, const ListingEntry& b) {
    const std::string_view a_name = a.host_name.empty() ? a.name : a.host_name;
    const std::string_view b_name = b.host_name.empty() ? b.name : b.host_name;
    return pc::compare_names_for_user(a_name, b_name) < 0;
}

std::string shown_path(std::string_view path) {
    if (!long_names_shown()) return std::string(path);
    std::string long_path;
    if (pc::dos::long_path_form(path, pc::dos::PathForm::long_names, long_path) != 0) return std::string(path);
    return name_cells(long_path);
}

std::string shown_name(const Shell& shell, std::string_view name) {
    if (!long_names_shown()) return std::string(name);
    std::string long_path;
    if (pc::dos::long_path_form(file_path(shell, name), pc::dos::PathForm::long_names, long_path) != 0)
        return std::string(name);
    const size_t slash = long_path.find_last_of('\\');
    return name_cells(slash == std::string::npos ? long_path : std::string_view(long_path).substr(slash + 1));
}
