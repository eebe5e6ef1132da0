/*
 * Brings host paths to one plain form and takes them apart. canonical_host_path gives an absolute
 * path without a trailing slash, host_path_within splits what lies below a root into names, and
 * host_join puts such names back under a root. Splitting and joining work on the text alone, while
 * questions of existence, kind and links go to the host on each call, so an answer holds only for
 * the moment it was given.
 */
#include "platform/dos/dos_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/host/host_files.h"

namespace pc::dos::detail {

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) host_files::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (fd_ >= 0) host_files::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

std::string host_join(const std::string& root, const std::vector<std::string>& components) {
    std::string out = root;
    for (const auto& c : components) {
        if (out.empty() || out.back() != '/') out += '/';
        out += c;
    }
    return out;
}

bool is_host_directory(const std::string& host_path) {
    struct stat st {};
    return host_files::stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool host_exists(const std::string& host_path) {
    struct stat st {};
    return host_files::stat(host_path.c_str(), &st) == 0;
}

std::string canonical_host_path(const std::string& host_path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(host_path), ec);
    if (ec) p = fs::path(host_path);
    fs::path c = fs::weakly_canonical(p, ec);
    if (ec) c = p.lexically_normal();
    std::string out = c.string();
    // "/a/b/" becomes "/a/b", the form host_path_within needs of its root; slashes alone become
    // "/".
    size_t keep = out.find_last_not_of('/');
    if (keep == std::string::npos) return std::string(1, '/');
    out.resize(keep + 1);
    return out;
}

bool host_path_within(const std::string& path, const std::string& root, std::vector<std::string>& components) {
    components.clear();
    std::string_view rest;
    if (root == "/") {
        if (path.empty() || path[0] != '/') return false;
        rest = std::string_view(path).substr(1);
    } else {
        if (path.compare(0, root.size(), root) != 0) return false;
        // The root must end at a component: for "/srv/dos", "/srv/dos2/x" lies outside, while
        // "/srv/dos" itself passes with no components.
        if (path.size() > root.size() && path[root.size()] != '/') return false;
        rest = std::string_view(path).substr(root.size());
    }
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        // Empty pieces are dropped, so the rest "/A//B" gives A and B.
        if (end > start) components.emplace_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

std::string host_parent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string host_base_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string host_through_links(const std::string& host_path) {
    struct stat st {};
    if (host_files::lstat(host_path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host_path;
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> real(host_files::realpath(host_path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : host_path;
}

}  // namespace pc::dos::detail
