/*
 * Works out which picture form the terminal draws by sending it a query and reading the reply,
 * with the choice made from the environment as the fallback. ask_terminal_graphics takes that
 * choice first, makes the input quiet, writes the query and gathers bytes until the device
 * attributes answer is whole, the time runs out or too much has come. Parsing keeps no state
 * between reads: all the bytes gathered so far are gone through again from their start each time.
 */
#include "platform/host/graphics_query.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace pc {
namespace {

constexpr std::string_view kitty_reply = "\x1b_Gi=31;";
constexpr size_t answer_limit = 4096;  // a terminal that floods us is not waited for

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The parameters of a DA1 answer "ESC [ ? Ps ; ... c": true when 4 is among them.
bool lists_sixel(std::string_view params) {
    // Parameters are compared whole, so a 4 inside a longer number does not count: "62;4;22" fails
    // on 62 and matches on 4, while "64;22" gives false.
    while (!params.empty()) {
        size_t end = params.find(';');
        if (params.substr(0, end) == "4") return true;
        if (end == std::string_view::npos) break;
        params.remove_prefix(end + 1);
    }
    return false;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Input without echo or line editing while the answers come, so they are neither
// shown nor held back for a line end; the modes found are put back after.
class QuietInput {
public:
    explicit QuietInput(int fd) : fd_(fd) {
        if (tcgetattr(fd_, &saved_) != 0) return;
        struct termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        // With both at 0 a read returns at once with what is there, so the waiting is left to poll
        // and its time limit.
        quiet.c_cc[VMIN] = 0;
        quiet.c_cc[VTIME] = 0;
        changed_ = tcsetattr(fd_, TCSANOW, &quiet) == 0;
    }
    ~QuietInput() {
        if (changed_) tcsetattr(fd_, TCSANOW, &saved_);
    }
    QuietInput(const QuietInput&) = delete;
    QuietInput& operator=(const QuietInput&) = delete;
    bool ready() const { return changed_; }

private:
    int fd_;
    struct termios saved_ {};
    bool changed_ = false;
};

}  // namespace

// The id 31 comes back in the reply and must stay the same as in kitty_reply.
std::string_view graphics_query() { return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c"; }

GraphicsAnswer parse_graphics_answer(std::string_view received) {
    bool kitty = false;
    for (size_t at = received.find('\x1b'); at != std::string_view::npos; at = received.find('\x1b', at + 1)) {
        std::string_view rest = received.substr(at);
        if (starts_with(rest, kitty_reply)) {
            size_t end = rest.find("\x1b\\");
            // Nothing is lost by giving up here, an earlier OK included: the caller parses again
            // from the start once more bytes are in.
            if (end == std::string_view::npos) return {};  // the rest of it is still to come
            kitty = kitty || rest.substr(kitty_reply.size(), end - kitty_reply.size()) == "OK";
            at += end;
            continue;
        }
        if (!starts_with(rest, "\x1b[?")) continue;
        // For ESC [ ? 62;4c the search starts at 3, past the prefix, and stops at the c at 7,
        // which leaves "62;4" as the parameters.
        size_t end = rest.find_first_not_of("0123456789;", 3);
        if (end == std::string_view::npos) return {};  // still to come
        if (rest[end] != 'c') continue;                 // another report, not DA1
        GraphicsAnswer answer;
        answer.complete = true;
        if (kitty) answer.protocol = GraphicsProtocol::kitty;
        else if (lists_sixel(rest.substr(3, end - 3))) answer.protocol = GraphicsProtocol::sixel;
        return answer;
    }
    return {};
}

bool worth_asking(GraphicsChoice choice, const TerminalIdentity& identity) {
    if (choice != GraphicsChoice::automatic) return false;
    std::string_view term = identity.term;
    for (std::string_view silent : {"screen", "tmux", "linux", "cons", "dumb"})
        if (starts_with(term, silent)) return false;
    return !term.empty();
}

GraphicsProtocol ask_graphics_protocol(GraphicsChoice choice, const TerminalIdentity& identity, int in_fd,
                                       int out_fd, int limit_ms) {
    return ask_terminal_graphics(choice, identity, in_fd, out_fd, limit_ms).protocol;
}

GraphicsAsked ask_terminal_graphics(GraphicsChoice choice, const TerminalIdentity& identity, int in_fd, int out_fd,
                                    int limit_ms) {
    GraphicsAsked result;
    result.protocol = choose_graphics_protocol(choice, identity);
    if (!worth_asking(choice, identity)) return result;

    // Must come before the query is written, or a quick answer could be echoed on the screen.
    QuietInput quiet(in_fd);
    if (!quiet.ready()) return result;
    result.asked = true;
    if (!write_all(out_fd, graphics_query())) return result;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(limit_ms);
    std::string& received = result.received;
    // Checked before a read, so the bytes kept can pass the limit by less than one buffer: 4095
    // and a full read of 256 make 4351.
    while (received.size() < answer_limit) {
        // Taken from one fixed deadline, so answers that trickle in do not stretch the wait: 100
        // of 150 ms spent leaves 50 for this poll.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        struct pollfd p {in_fd, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buffer[256];
        ssize_t n = ::read(in_fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        received.append(buffer, static_cast<size_t>(n));
        GraphicsAnswer answer = parse_graphics_answer(received);
        if (answer.complete) {
            result.protocol = answer.protocol.value_or(result.protocol);
            break;
        }
    }
    return result;
}

}  // namespace pc
