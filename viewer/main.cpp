#include "platform/host/chafa_pictures.h"
#include "platform/host/png_snapshot.h"
#include "platform/machine.h"
#include "viewer/viewer_run.h"

#include <utility>

int main(int argc, char** argv) {
    // The viewer alone draws pictures on the terminal and keeps them as snapshots.
    pc::install_chafa_pictures();
    pc::install_png_snapshots();
    pc::BootOptions options;
    options.draws_pictures = true;  // the terminal is asked for its best picture form
    return pc::run_program(std::move(options), lumarex_main, argc, argv);
}
