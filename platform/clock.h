#pragma once
// Millisecond and second waits, on real time or, with clock=virtual, on a virtual
// time that a wait simply advances (tests never sleep).
#include <cstdint>
#include <functional>

namespace pc {

uint64_t now_ms();
// Waits, taking in terminal input meanwhile so that nothing typed is lost.
void sleep_ms(unsigned ms);
// Waits until now_ms() reaches deadline or done() turns true, taking in input
// meanwhile; done is tested after each input. Under the virtual clock the time
// jumps to the deadline unless the input that arrived ended the wait.
void wait_until(uint64_t deadline, const std::function<bool()>& done);
// A slice of a wait for the user: as wait_until(now_ms() + ms, done), except
// that under the virtual clock on a terminal it waits ms of real time for what
// is typed and leaves the virtual time alone, as a wait for a person is no wait
// on the clock (and skipping it would spin).
void wait_for_user(unsigned ms, const std::function<bool()>& done);

// Boot: real or virtual time; virtual time starts at 0.
void reset_clock(bool virtual_clock);

}  // namespace pc
