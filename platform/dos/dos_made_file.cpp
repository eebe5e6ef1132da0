/*
 * Works out the host and DOS names of a file to be made from another, and puts its finished
 * content in place by a rename. made_file_name resolves the source, swaps the extension of its
 * host name and asks name_directory what DOS would call the result. A MadeFile built from that
 * opens a temporary in the target's directory; once the content is written there, commit() flushes
 * it, renames it over the target and flushes the directory, in that order.
 */
#include "platform/dos/dos_made_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_scratch.h"

namespace pc::dos {
namespace {

std::string made_host_name(const std::string& source, std::string_view extension) {
    const size_t dot = source.rfind('.');
    // A leading dot starts a hidden host name, not an extension.
    const bool has_extension = dot != std::string::npos && dot > 0;
    const std::string_view own = has_extension ? std::string_view(source).substr(dot + 1) : std::string_view{};
    // An extension without letters counts as upper case too, so scan.001 with .jpg makes scan.JPG.
    // A source without an extension takes the new one as given.
    const bool upper = has_extension && std::none_of(own.begin(), own.end(), [](unsigned char c) { return std::islower(c); });
    std::string made = has_extension ? source.substr(0, dot) : source;
    for (char c : extension) made += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    return made;
}

// The name DOS will show for host_name in host_directory once it is there.
std::string dos_name_once_there(const std::string& host_directory, const std::string& host_name) {
    std::vector<std::string> names;
    if (auto entries = detail::read_directory(host_directory))
        for (const auto& e : *entries) names.push_back(e.host);
    // An alias depends on its neighbours, so the new name joins the list first: beside
    // photograph1.jpg, photograph2.jpg becomes PHOTOG~2.JPG.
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
    // The root of a drive has no components, and back() below needs one.
    if (!location || !location->exists || location->components.empty()) return std::nullopt;
    std::string_view dos_directory, last;
    split_last_component(source, dos_directory, last);
    Location made = *location;
    made.components.back() = made_host_name(location->components.back(), extension);
    MadeFileName name;
    name.host_path = host_of(made);
    name.exists = host_exists(name.host_path);
    name.dos_path = std::string(dos_directory) + dos_name_once_there(host_parent(name.host_path), made.components.back());
    return name;
}

MadeFile::MadeFile(MadeFileName name) : name_(std::move(name)) {
    std::string_view dos_directory, last;
    detail::split_last_component(name_.dos_path, dos_directory, last);
    // The temporary shares the target's directory because rename cannot cross file systems.
    temporary_ = TemporaryFile(dos_directory);
    error_ = temporary_.error();
}

int MadeFile::commit() {
    using namespace detail;
    if (!temporary_.is_open()) return error_;
    // After a success the temporary's name is gone, so a second call must not reach the rename.
    if (committed_) return 0;
    int error = 0;
    // The child that wrote the content has closed it; the data reach the disk
    // before the name does.
    UniqueFd data(::open(temporary_.host_path().c_str(), O_RDONLY | O_CLOEXEC));
    // A failed open leaves its reason in errno, a failed flush in error.
    if (!data || !flush_fd(data.get(), error)) return error_ = data ? error : errno;
    if (fault_due(FileFault::rename, error)) return error_ = error;
    if (::rename(temporary_.host_path().c_str(), name_.host_path.c_str()) != 0) return error_ = errno;
    temporary_.forget_name();
    committed_ = true;
    // The target is already replaced here, while an error from commit() means it is as it was, so
    // this outcome is not returned.
    flush_directory(host_parent(name_.host_path), error);
    return 0;
}

}  // namespace pc::dos
