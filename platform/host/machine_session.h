#pragma once
// What the services under the machine (the BIOS keyboard, mouse and video, the
// DOS kernel's waits and program starts) ask of the machine's terminal session.
// The machine lies above them, so it hands them these at its boot; until then
// they get the answers of a machine never booted: no terminal, no input.
#include <cstdint>
#include <functional>

namespace pc {

struct MachineSession {
    bool (*booted)();
    bool (*has_terminal)();
    bool (*owns_terminal)();
    bool (*input_interactive)();
    void (*pump_input)();
    void (*idle)();
    void (*present)();
    void (*repaint_terminal)();
    // While a started program runs on the screen (machine.h).
    bool (*take_key_beside_child)(int fd, int timeout_ms);
    // The machine's clock (clock.h): real or virtual time.
    uint64_t (*now_ms)();
    void (*wait_until)(uint64_t deadline, const std::function<bool()>& done);
};

// The host's steady time in milliseconds: the real clock's.
uint64_t real_time_ms();

void install_machine_session(const MachineSession& session);
const MachineSession& machine_session();

}  // namespace pc
