#pragma once
// The files a conversion reads and writes, opened as both converters open
// them: names through host_file_name, binary, and the run ends on a failure.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace convert {

using FileHandle = std::unique_ptr<FILE, int (*)(FILE*)>;

struct ConversionNames {
    std::string input;
    std::string output;
};

// The file names after the switches, from argv[first_file] on: the input and,
// unless -outfile named it, the output. Any other count prints "%s: must name
// one input and one output file" and gives nothing; the caller prints its usage.
std::optional<ConversionNames> conversion_names(int argc, char** argv, int first_file);

// fopen of a host name as a blocking call: a FIFO opens only once its other end
// comes, and a signal meanwhile ends the run.
FileHandle open_interruptibly(const std::string& host_name, const char* mode);

// A file to read (the input, a colour map): "%s: can't open %s" on the error
// stream and status 1 when it cannot be opened.
FileHandle open_input_file(const std::string& name);

// The output, created or emptied. Creating it would empty the open input when
// the name leads to the same file (also through a link): then "%s: input and
// output are the same file" and status 1. A file that cannot be created shows
// "Unable to open output file." and ends with status 1.
FileHandle create_output_file(FILE* input, const std::string& output_name);

}  // namespace convert
