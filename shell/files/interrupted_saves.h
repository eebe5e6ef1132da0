#pragma once
// Saves that a kill cut short while they rewrote a file in place, settled at
// start-up: the platform puts the old bytes back from the complete copy made
// before the rewrite (or finds the file whole already), and the user is told,
// file by file, what became of it.
struct Shell;

// Once the panel is up: settles every such save and shows a notice for each,
// waiting for a key. Copies that cannot be used to put a file back stay, and
// leftover_copy_notices tells of them.
void settle_interrupted_saves(Shell& shell);
