#pragma once
// Unpackor's run: the command line, the files, the decompressor and the GIF
// writer.

// unpackor's whole run. Returns the exit status (0, or 2 after warnings);
// failures end the program through pc::terminate with status 1.
int unpackor_main(int argc, char** argv);
