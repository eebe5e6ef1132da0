#pragma once
// Alt+C: the colour and options dialog.

struct Shell;

// First the six sample lines whose colours the user cycles, then the three option
// questions; saves the settings at the end, keeping the stored DOS 7 notice word.
// The screen is left as the dialog drew it: the caller repaints in the new colours.
void color_dialog(Shell& shell);
