#pragma once
// Help topics: readable pages with `{`/`}` highlight markup compiled into the
// bytes the shell's help box shows, plus the index of where each topic starts.
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kHighlightOn = 16;
inline constexpr char kHighlightOff = 17;
// The help box reads at most this many bytes of a topic, its terminator included.
inline constexpr size_t kMaxTopicBytes = 2000;

// Compiles one topic source: lines end with LF (one final LF is dropped), `{`
// starts and `}` ends a highlighted passage on the same line, `{{` and `}}`
// are literal braces. Returns the topic's bytes: lines joined by CR LF and
// ended by a NUL. Throws CompileError when the source is malformed, the topic
// is too long, its box does not fit the 80 x 25 screen, or its last line
// (which the box does not measure) is longer than the lines before it.
std::string compile_help_topic(std::string_view source, const std::string& file_name);

struct HelpFiles {
    std::string index;  // one 32-bit little-endian offset per topic
    std::string text;   // the topics, each ending with its NUL
};

HelpFiles build_help_files(const std::vector<std::string>& topics);
