#pragma once
// Packor's program: converts one GIF file into one JPEG file. Ends through
// pc::terminate or returns the exit status: 0 done, 1 failed, 2 done with warnings.

namespace packor {

int packor_main(int argc, char** argv);

}  // namespace packor
