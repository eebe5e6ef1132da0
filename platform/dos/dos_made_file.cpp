/*
 * Derives the name of a file to be made beside an existing one and puts its finished content in
 * place. made_file_name resolves the source, swaps the extension on the last host component and
 * asks the naming code what DOS shows for the result. A MadeFile built from that answer takes over
 * its host path and holds the replacement until commit.
 */
#include "platform/dos/dos_made_file.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "platform/dos/dos_host.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_replacement.h"

namespace pc::dos {
namespace {

// Only the last extension goes: "a.tar.GIF" with ".jpg" gives "a.tar.JPG", while ".hidden" gives
// ".hidden.jpg". An own extension without letters, or an empty one as in "NAME.", counts as upper
// case too.
std::string made_host_name(const std::string& source, std::string_view extension) {
    const size_t dot = source.rfind('.');
    // A leading dot starts a hidden host name, not an extension.
    const bool has_extension = dot != std::string::npos && dot > 0;
    const std::string_view own = has_extension ? std::string_view(source).substr(dot + 1) : std::string_view{};
    const bool upper = has_extension && std::none_of(own.begin(), own.end(), [](unsigned char c) { return std::islower(c); });
    std::string made = has_extension ? source.substr(0, dot) : source;
    for (char c : extension) made += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    return made;
}

// The name DOS will show for host_name in host_directory once it is there.
std::string dos_name_once_there(const std::string& host_directory, const std::string& host_name) {
    std::vector<std::string> names = detail::read_host_names(host_directory).value_or(std::vector<std::string>{});
    // The name joins the list as though already made, so that a clash with its neighbours shows in
    // the alias.
    if (std::find(names.begin(), names.end(), host_name) == names.end()) names.push_back(host_name);
    for (const auto& e : detail::name_directory(std::move(names)))
        if (e.host == host_name) return e.dos;
    return host_name;
}

}  // namespace

std::optional<MadeFileName> made_file_name(std::string_view source, std::string_view extension) {
    using namespace detail;
    int error = 0;
    auto location = resolve(source, false, error);
    // A drive's root resolves to no components, and the back() below needs one.
    if (!location || !location->exists || location->components.empty()) return std::nullopt;
    std::string_view dos_directory, last;
    split_last_component(source, dos_directory, last);
    Location made = *location;
    made.components.back() = made_host_name(location->components.back(), extension);
    MadeFileName name;
    name.host_path = host_of(made);
    name.exists = host_exists(name.host_path);
    // The directory part stays as the caller wrote it, so a relative source gives a relative DOS
    // path.
    name.dos_path = std::string(dos_directory) + dos_name_once_there(host_parent(name.host_path), made.components.back());
    return name;
}

MadeFile::MadeFile(MadeFileName name) : replacement_(FileReplacement::NamedContent{std::move(name.host_path)}) {}

int MadeFile::commit() {
    // Once a commit has succeeded, further calls answer 0 and leave the target alone; after a
    // failure the next call tries again.
    if (committed_) return 0;
    // The child that wrote the content has closed it.
    const int error = replacement_.commit();
    committed_ = error == 0;
    return error;
}

}  // namespace pc::dos
