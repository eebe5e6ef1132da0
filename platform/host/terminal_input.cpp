/*
 * Feeds the terminal's bytes to a decoder and hands out the events it yields, one for each call of
 * wait. Bytes come from the descriptor or from feed, and both paths stamp last_byte_, from which
 * wait measures how long an unfinished sequence may stay open. Events already decoded go out
 * before the next poll.
 */
#include "platform/host/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/program_exit.h"
#include "platform/host/signals.h"

namespace pc {

namespace {
using Clock = std::chrono::steady_clock;

int ms_until(Clock::time_point t) {
    // The cast drops the fraction, so one is added: 49.6 ms left gives 50, and poll doesn't wake
    // just short of the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left) + 1;
}
}  // namespace

bool TerminalInput::read_available() {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)));
            last_byte_ = Clock::now();
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        // No data yet still counts as a live terminal; end of file and other errors don't.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void TerminalInput::feed(std::string_view bytes) {
    // Stamping the time for nothing would prolong a pending Esc.
    if (bytes.empty()) return;
    decoder_.feed(bytes);
    last_byte_ = Clock::now();
}

std::optional<InputEvent> TerminalInput::wait(int timeout_ms) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        if (auto e = decoder_.take()) return e;
        // A sequence begun waits briefly for its rest; after that an Esc is an Esc.
        Clock::time_point escape_deadline = last_byte_ + std::chrono::milliseconds(escape_timeout_ms);
        if (decoder_.pending() && Clock::now() >= escape_deadline) {
            decoder_.flush();
            continue;
        }
        int wait = timeout_ms < 0 ? -1 : ms_until(deadline);
        if (timeout_ms == 0) wait = 0;
        if (decoder_.pending()) {
            int esc_wait = ms_until(escape_deadline);
            // With 1000 ms allowed and an Esc read 20 ms ago, poll sleeps about 30 ms.
            if (wait < 0 || esc_wait < wait) wait = esc_wait;
        }
        struct pollfd fds[2] = {{fd_, POLLIN, 0}, {resize_fd_, POLLIN, 0}};
        int r = poll(fds, resize_fd_ >= 0 ? 2 : 1, wait);
        if (r < 0) {
            // The deadline is a fixed point in time, so interruptions don't lengthen the wait.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (resize_fd_ >= 0 && (fds[1].revents & POLLIN) && signals::take_resize(resize_fd_)) return ResizeEvent{};
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            // Nothing to read though poll said so: the terminal hung up. Nobody can
            // type any more, so the program ends rather than wait forever.
            if (!read_available()) terminate(1);
            continue;
        }
        if (r == 0 && !decoder_.pending() && timeout_ms >= 0 && Clock::now() >= deadline) return std::nullopt;
        // A zero timeout leaves a young sequence pending for a later call; an expired one gets
        // another pass, which flushes it.
        if (r == 0 && timeout_ms == 0 && !(decoder_.pending() && Clock::now() >= escape_deadline)) return std::nullopt;
    }
}

}  // namespace pc
