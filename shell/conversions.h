#pragma once
// Starting the converters as child programs on the shell's own screen: the
// conversion box they draw their progress over, and the box that says why one
// could not be started.
#include <string>

struct Shell;

// The box of a conversion: "Converting IN to OUT", or for a conversion made
// only to view a picture msg::please_wait.
void conversion_box(const std::string& text);
// A converter that could not be started: msg::converter_cannot_start and the
// reason by error number; waits for a key.
void converter_start_failure(int error);

// unpackor -gif from the JPEG at path into output (DOS paths). False when the
// converter could not be started (after its box); its own status is not looked
// at, as its failures are its own to report.
bool convert_jpeg_to_gif(Shell& shell, const std::string& path, const std::string& output, bool for_viewing);
