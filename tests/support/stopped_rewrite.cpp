/*
 * Forks children that replace a file and stop themselves at a chosen file call, so the parent can
 * look at the file while the rewrite stands still. The search for a half-written state uses a
 * fresh child for each write number and restores the file between tries.
 */
#include "tests/support/stopped_rewrite.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <span>

#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_replacement.h"
#include "tests/support/file_contents.h"

namespace testing_support {

pid_t stopped_replacement(const std::string& target, const std::string& content, pc::dos::FileFault kind, int n) {
    const pid_t child = ::fork();
    if (child == 0) {
        pc::dos::inject_file_kill(kind, n, SIGSTOP);
        pc::dos::FileReplacement replacement(target);
        const std::span bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size());
        const bool written = replacement.is_open() && replacement.out().write(bytes) == bytes.size();
        _exit(written && replacement.commit() == 0 ? 0 : 1);
    }
    int status = 0;
    // WUNTRACED makes waitpid return for a stop as well as an end; without it the parent would
    // wait forever on the stopped child. One that ended is reaped by this same call.
    if (child < 0 || ::waitpid(child, &status, WUNTRACED) != child) return -1;
    return WIFSTOPPED(status) ? child : -1;
}

pid_t stopped_mid_rewrite(const std::string& target, const std::filesystem::path& file, const std::string& old_bytes,
                          const std::string& new_bytes) {
    for (int n = 1; n <= 40; ++n) {
        const pid_t child = stopped_replacement(target, new_bytes, pc::dos::FileFault::write, n);
        if (child < 0) return -1;  // ended before its n-th write: no later one
        const std::string now = file_contents(file);
        if (now != old_bytes && now != new_bytes) return child;
        signal_and_wait(child, SIGCONT);
        // Back to the old bytes, in the file's own inode, which its links share.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << old_bytes;
    }
    return -1;
}

int signal_and_wait(pid_t child, int signal) {
    ::kill(child, signal);
    ::kill(child, SIGCONT);
    // Without WUNTRACED this returns only at the child's end. The SIGCONT above is needed because
    // a stopped process acts on signals such as SIGTERM only once continued.
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

std::string pattern_bytes(size_t length, char seed) {
    std::string s(length, '\0');
    // The pattern repeats every 23 bytes: seed 'a' gives 'a' at 0, 'w' at 22 and 'a' again at 23.
    for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>(seed + static_cast<char>(i % 23));
    return s;
}

}  // namespace testing_support
