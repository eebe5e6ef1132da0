#pragma once
// A CUPS server of the tests' own: /usr/sbin/cupsd with a configuration in a
// temporary directory, listening on a Unix socket of its own (no network, no
// browsing), with two raw queues whose backend appends every job it receives
// to a file: "capture" (the server's default destination) and "second". While
// it lives, this process and the programs it starts use it (CUPS_SERVER).
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace testing_support {

class StartedProgram;
class TempDir;

// While it lives, this process and the programs it starts take their CUPS server
// to be the one at `server` (a socket path or host name); afterwards the one of
// before.
class CupsServerSetting {
public:
    explicit CupsServerSetting(const std::string& server);
    ~CupsServerSetting();
    CupsServerSetting(const CupsServerSetting&) = delete;
    CupsServerSetting& operator=(const CupsServerSetting&) = delete;

private:
    std::optional<std::string> previous_;
};

class PrivateCupsServer {
public:
    // Starts the server and waits until it answers; failure() tells why not.
    PrivateCupsServer();
    // Stops the server and gives back the CUPS settings of before.
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    // Empty when the server runs; else what went wrong, with its error log.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& socket() const { return socket_; }
    // Ends the server (its socket stays unanswered); the settings stay pointed at it.
    void stop();

    // The bytes the queue's printer has received, once they are at least
    // `expected` long or `wait` has passed.
    std::string received(const std::string& queue, size_t expected,
                         std::chrono::milliseconds wait = std::chrono::seconds(5)) const;
    // Everything the queue's printer has received so far.
    std::string received(const std::string& queue) const;

    // The file the queue's printer appends each job to.
    std::filesystem::path capture(const std::string& queue) const;

private:
    bool answers() const;
    std::string error_log() const;

    std::unique_ptr<TempDir> root_;
    std::filesystem::path socket_;
    std::unique_ptr<StartedProgram> cupsd_;
    std::string failure_;
    std::optional<CupsServerSetting> setting_;
};

}  // namespace testing_support
