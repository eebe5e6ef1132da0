/*
 * Runs the shell from start-up through its main loop to clean-up, and returns 0.
 */
#include "shell/shell.h"
#include "shell/shell_run.h"

int pictra_main(int, char**) {
    Shell shell;
    start_up(shell);
    main_loop(shell);
    clean_up(shell);
    return 0;
}
