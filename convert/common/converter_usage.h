#pragma once
// The lines of the usage text both converters print the same way: the first
// line names the program as it was started, and the DCT and memory, output
// and tracing switches read alike in both.

namespace convert {

// "usage: NAME [switches] inputfile outputfile".
void print_usage_line();
// The three -dct methods, integer the default.
void print_dct_usage();
// -maxmemory, -outfile and -verbose/-debug.
void print_memory_output_trace_usage();

}  // namespace convert
