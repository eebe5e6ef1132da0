#pragma once
// unpackor's whole run: the command line, the files, the decompressor and the
// GIF writer. Returns the exit status (0, or 2 after warnings); failures end
// the program through pc::terminate with status 1.

int unpackor_main(int argc, char** argv);
