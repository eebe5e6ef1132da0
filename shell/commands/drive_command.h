#pragma once
// C: another drive for the panel, chosen in the drive chooser.

struct Shell;

void drive_command(Shell& shell);

// The drive chooser on a cleared screen, which comes back afterwards, with the
// cursor hidden: the letter chosen, or key::escape.
int ask_for_drive(const Shell& shell);
