#pragma once
// The viewer's program: one picture from the command line or the prompts,
// shown, adjusted, faded out and, when asked, its palette stored.

// argv[0] the program name, then the picture, a delay and options.
int lumarex_main(int argc, char** argv);
