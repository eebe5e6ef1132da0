#pragma once
// The PC's monitor showed every cell the moment it was written; the terminal
// shows the screen only when it is presented. A service that may keep the
// program waiting on the host (a printer port, a disk that is slow or full, a
// large directory, a program started) presents the screen first, so that the
// notice drawn before the work is what the user sees while it lasts.
namespace pc::dos::detail {

void show_screen_before_waiting();
// The same before a read that goes on through a large file, in a text mode: a
// program drawing a picture as it reads it shows it at its own pace.
void show_screen_before_reading_on();

}  // namespace pc::dos::detail
