#pragma once
// The files a conversion reads and writes, opened as both converters open
// them: names through host_file_name, binary, and the run ends on a failure;
// and the comments of the text files they read numbers from.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/dos/dos_output_stream.h"
#include "platform/dos/dos_stream.h"

namespace convert {

using FileHandle = pc::dos::Stream;

struct ConversionNames {
    std::string input;
    std::string output;
};

// The file names after the switches, from argv[first_file] on: the input and,
// unless -outfile named it, the output. Any other count prints "%s: must name
// one input and one output file" and gives nothing; the caller prints its usage.
std::optional<ConversionNames> conversion_names(int argc, char** argv, int first_file);

// A stream on a host name, opened as a blocking call through the DOS layer
// (dos_stream.h): a FIFO opens only once its other end comes, and a signal
// meanwhile ends the run; one recorded before is acted on first.
FileHandle open_interruptibly(const std::string& host_name, const char* mode);

// A file to read (the input, a colour map): "%s: can't open %s" on the error
// stream and status 1 when it cannot be opened.
FileHandle open_input_file(const std::string& name);

// The output (dos_output_stream.h): a file there with something in it is
// replaced only by the complete output at close(); a new or empty one is
// written as the run goes. A name that leads to the open input (also through
// a link) gives "%s: input and output are the same file" and status 1. An
// output that cannot be opened shows "Unable to open output file." and ends
// with status 1.
pc::dos::OutputStream create_output_file(FILE* input, const std::string& output_name);

// ---- names ----

// The converters are started by the shell with DOS paths of its own making
// ("C:\PICS\PHOTO.GIF", relative to the drives and current directories it hands
// down) and by users with host paths. Both must name the same files.

// The host file a file name of the command line names: a name with a drive
// letter or a backslash goes through the emulated DOS; any other is a host path
// and stays as given (a long or lower-case name must never be cut to 8.3 and so
// land on another file).
std::string host_file_name(const std::string& name);

// ---- commented text ----

// The text files the converters read numbers from (quantization tables, scan
// scripts, PPM colour maps) may carry comments from "#" to the line end.

// The next character of the file; a comment reads as the line end that ends
// it, or as EOF when the file ends inside it.
int next_commented_char(FILE* file);

}  // namespace convert
