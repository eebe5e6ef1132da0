#pragma once
// A temporary of this run goes with its holder, and after a kill with the next
// look at its directory. Between the two, an interrupt or a termination signal
// that ends the run removes it at once: while one of these lives, the signal
// handler unlinks the file -- as long as the name still names the file held
// open, so that a file someone else put there meanwhile is never touched.
#include <string>

namespace pc::dos::detail {

class RemovalOnSignal {
public:
    RemovalOnSignal() = default;
    // fd is the holder's open descriptor of the file at host_path. A path
    // longer than the handler can hold, or too many temporaries at once, leave
    // the file to the next look at its directory.
    RemovalOnSignal(int fd, const std::string& host_path);
    ~RemovalOnSignal();
    RemovalOnSignal(RemovalOnSignal&& other) noexcept;
    RemovalOnSignal& operator=(RemovalOnSignal&& other) noexcept;
    RemovalOnSignal(const RemovalOnSignal&) = delete;
    RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

    // The file is no longer the holder's to remove (renamed into a target's place).
    void cancel();
    bool armed() const { return slot_ >= 0; }

private:
    int slot_ = -1;
};

}  // namespace pc::dos::detail
