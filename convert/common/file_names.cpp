#include "convert/common/file_names.h"

#include <cctype>
#include <optional>

#include "platform/dos/dos.h"

namespace convert {

namespace {

bool dos_form(const std::string& name) {
    const bool drive = name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    return drive || name.find('\\') != std::string::npos;
}

}  // namespace

std::string host_file_name(const std::string& name) {
    if (!dos_form(name)) return name;
    const std::optional<std::string> host = pc::dos::host_path(name);
    // A path the DOS view cannot place (no such drive or directory) is tried as
    // it stands, so that the open fails with the name the user gave.
    return host ? *host : name;
}

}  // namespace convert
