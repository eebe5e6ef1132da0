#pragma once
// A thread of a program's own, which the PC never had (a coder working beside
// the program, say). It takes no break (dos_break.h), no termination and no
// resize, so that the break handler and its checks stay on the program's
// thread; it must not reach the PC itself.
#include <functional>
#include <thread>

namespace pc::dos {

std::thread start_worker_thread(std::function<void()> body);

}  // namespace pc::dos
