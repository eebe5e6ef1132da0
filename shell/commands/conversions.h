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

// unpackor -gif from the JPEG at path into output (DOS paths), under the
// conversion box for viewing (msg::please_wait). False when the converter could
// not be started (after its box); its own failures are its own to report.
bool convert_jpeg_for_viewing(Shell& shell, const std::string& path, const std::string& output);

// T on a GIF: packor makes the JPEG beside it, named after it, and the GIF's
// comment is carried into it. T on a JPEG: unpackor makes the GIF, without a
// comment. The new file takes the place of one of its name only after a yes,
// and only once it is complete (a failed or interrupted conversion leaves that
// file as it was and nothing beside it). True when a file was made.
bool convert_gif_to_jpeg(Shell& shell, const std::string& path);
bool convert_jpeg_to_gif_beside(Shell& shell, const std::string& path);
