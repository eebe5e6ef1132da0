#pragma once
// What a program started on the screen of another leaves in the shared BIOS data
// area for it: the signal it ended of, and its complaint (note_complaint,
// machine.h, writes it). Outside a shared screen there is nothing to leave.
#include <string>

namespace pc {

// A program that caught a signal and ends of it with an exit status tells the
// program that started it on its screen, which then counts it as ended by that
// signal. ended_by_signal() reads it there, and 0 clears it before a start.
void note_ending_by_signal(int signal);
int ended_by_signal();
void clear_ending_by_signal();
// The complaint kept there, emptied as it is taken.
std::string take_complaint();

}  // namespace pc
