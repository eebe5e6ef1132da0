/*
 * Lays out a complete cupsd setup in a temporary directory, starts the server and waits until it
 * knows its "capture" queue; only then is CUPS_SERVER pointed at its socket. A job travels from
 * the queue through the backend script into a file under out, which received() reads back. When
 * the server is not installed or does not answer in time, the constructor returns with failure_
 * filled in and CUPS_SERVER as it was. The environment and the libcups setting belong to the whole
 * process, so they are shared by everything running in it.
 */
#include "tests/support/private_cups_server.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/subprocess.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr const char* cupsd_program = "/usr/sbin/cupsd";
// Where Debian keeps the helper through which cupsd starts backends.
constexpr const char* cups_exec = "/usr/lib/cups/daemon/cups-exec";
constexpr auto start_limit = std::chrono::seconds(10);
constexpr auto stop_limit = std::chrono::seconds(5);

void write_file(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, mode);
}

// The queue's printer: what the job holds (a file named as the sixth argument,
// else the standard input) is appended to the file the device URI names.
// cupsd runs a backend that only its owner may run as that owner: root when the
// tests run as root, the user otherwise.
const char* const capture_backend = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
out="${DEVICE_URI#capture:}"
if [ -n "$6" ]; then cat -- "$6"; else cat; fi >> "$out" || exit 1
exit 0
)";

// The scheme of the device URI names the backend to run, here bin/backend/capture, and the script
// strips that scheme to get the output path. With abort-job a failed job is dropped and the queue
// goes on to the next one instead of stopping.
std::string printer_entry(const char* tag, const std::string& name, const fs::path& out) {
    return "<" + std::string(tag) + " " + name + ">\nInfo " + name + "\nDeviceURI capture:" + out.string() +
           "\nState Idle\nAccepting Yes\nShared No\nErrorPolicy abort-job\n</" + tag + ">\n";
}

// A null server removes the variable, which is not the same as setting it to an empty string.
void use_server(const char* server) {
    if (server != nullptr)
        ::setenv("CUPS_SERVER", server, 1);
    else
        ::unsetenv("CUPS_SERVER");
    // libcups keeps the server it found first: it looks again.
    cupsSetServer(nullptr);
}

}  // namespace

CupsServerSetting::CupsServerSetting(const std::string& server) {
    // Copied into a string, because the text getenv points to may not outlive the setenv that
    // follows. An unset variable leaves previous_ without a value, and the destructor then unsets
    // it again.
    if (const char* previous = std::getenv("CUPS_SERVER")) previous_ = previous;
    use_server(server.c_str());
}

CupsServerSetting::~CupsServerSetting() { use_server(previous_ ? previous_->c_str() : nullptr); }

PrivateCupsServer::PrivateCupsServer() : root_(std::make_unique<TempDir>()) {
    const fs::path& root = root_->path();
    socket_ = root / "cups.sock";
    if (::access(cupsd_program, X_OK) != 0 || ::access(cups_exec, X_OK) != 0) {
        failure_ = std::string("the CUPS server is not installed (") + cupsd_program + ", " + cups_exec +
                   "): install cups-daemon, as tools/install-deps does";
        return;
    }
    // The server's own user (lp) passes through to its spool directories.
    fs::permissions(root, fs::perms(0755));
    for (const char* dir : {"conf", "spool", "cache", "state", "tmp", "logs", "out", "bin/backend", "bin/filter",
                            "bin/daemon"})
        fs::create_directories(root / dir);
    fs::create_symlink(cups_exec, root / "bin/daemon/cups-exec");
    // The mode gives rights to the owner alone, which decides the user cupsd runs the script as.
    write_file(root / "bin/backend/capture", capture_backend, fs::perms(0700));

    write_file(root / "conf/cupsd.conf",
               "Listen " + socket_.string() +
                   "\nBrowsing No\nBrowseLocalProtocols none\nDefaultAuthType None\nWebInterface No\n"
                   "LogLevel info\n<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
    // ServerBin names the tree built above, so cupsd looks there for its backends and its helper,
    // and the state, spool and logs stay in the temporary directory too.
    write_file(root / "conf/cups-files.conf",
               "ServerRoot " + (root / "conf").string() + "\nRequestRoot " + (root / "spool").string() +
                   "\nCacheDir " + (root / "cache").string() + "\nStateDir " + (root / "state").string() +
                   "\nTempDir " + (root / "tmp").string() + "\nServerBin " + (root / "bin").string() +
                   "\nDataDir /usr/share/cups\nPrintcap " + (root / "printcap").string() + "\nErrorLog " +
                   (root / "logs/error_log").string() + "\nAccessLog " + (root / "logs/access_log").string() +
                   "\nPageLog " + (root / "logs/page_log").string() + "\n");
    // The DefaultPrinter tag makes "capture" the server's default destination; "second" has to be
    // asked for by name.
    write_file(root / "conf/printers.conf", printer_entry("DefaultPrinter", "capture", capture("capture")) +
                                                printer_entry("Printer", "second", capture("second")));

    // -f keeps cupsd in the foreground, so the process held here is the server itself and stop()
    // signals the right one.
    cupsd_ = std::make_unique<StartedProgram>(
        cupsd_program,
        std::vector<std::string>{"-f", "-c", (root / "conf/cupsd.conf").string(), "-s",
                                 (root / "conf/cups-files.conf").string()},
        RunOptions{});
    const auto deadline = std::chrono::steady_clock::now() + start_limit;
    // The deadline is looked at only between tries, so the wait can run over start_limit by the
    // length of one try.
    while (!answers()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // The server is ended before its log is read, so the message also holds what it wrote
            // while stopping.
            stop();
            failure_ = "the private CUPS server did not answer on " + socket_.string() + " within " +
                       std::to_string(start_limit.count()) + " s; its log:\n" + error_log();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A default printer the user chose would take the place of the server's.
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    // Declared last in the class, this member is destroyed first: CUPS_SERVER is given back before
    // the temporary directory goes.
    setting_.emplace(socket_.string());
}

PrivateCupsServer::~PrivateCupsServer() { stop(); }

void PrivateCupsServer::stop() {
    // Lets a test stop the server itself: the destructor's later call finds no process and does
    // nothing.
    if (!cupsd_) return;
    ::kill(cupsd_->pid(), SIGTERM);
    cupsd_->finish(stop_limit);
    cupsd_.reset();
}

// Being able to connect is not enough: the server counts as ready once it reports the "capture"
// queue, so its printers are loaded. The connection attempt is limited to 1000 ms.
bool PrivateCupsServer::answers() const {
    if (!fs::exists(socket_)) return false;
    http_t* http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
    if (http == nullptr) return false;
    cups_dest_t* dest = cupsGetNamedDest(http, "capture", nullptr);
    const bool found = dest != nullptr;
    // With nothing found the count is 0 and nothing is freed.
    cupsFreeDests(found ? 1 : 0, dest);
    httpClose(http);
    return found;
}

fs::path PrivateCupsServer::capture(const std::string& queue) const { return root_->path() / "out" / queue; }

std::string PrivateCupsServer::received(const std::string& queue) const {
    // The file appears only with the first job, so until then the queue has received an empty
    // string. The error code keeps a failed look-up from throwing.
    std::error_code missing;
    if (!fs::exists(capture(queue), missing)) return "";
    return file_contents(capture(queue));
}

std::string PrivateCupsServer::received(const std::string& queue, size_t expected,
                                        std::chrono::milliseconds wait) const {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        std::string bytes = received(queue);
        // At the deadline the bytes are returned even when too few, so the caller must compare
        // them itself. An expected length of 0 returns at once.
        if (bytes.size() >= expected || std::chrono::steady_clock::now() >= deadline) return bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string PrivateCupsServer::error_log() const {
    const fs::path log = root_->path() / "logs/error_log";
    std::error_code missing;
    return fs::exists(log, missing) ? file_contents(log) : "(none)";
}

}  // namespace testing_support
