#pragma once
// Packor's run: the command line, the files, the GIF read and the JPEG written.

namespace packor {

// Packor's program: converts one GIF file into one JPEG file. Ends through
// pc::terminate or returns the exit status: 0 done, 1 failed, 2 done with warnings.
int packor_main(int argc, char** argv);

}  // namespace packor
