// pictra_msgc: compiles the shell's readable message and help sources into the
// binary files the shell reads at run time. Run by the build; any fault in a
// source stops the build with a "file:line: message" diagnostic.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/msgc/compile_error.h"
#include "tools/msgc/help_compiler.h"
#include "tools/msgc/message_compiler.h"
#include "tools/msgc/output_file.h"

namespace {

constexpr const char* kUsage =
    "usage: pictra_msgc messages <messages.txt> <out.msg> [<out.h>]\n"
    "       pictra_msgc help <out.hli> <out.hlp> <topic files in order...>\n";

// The header of the names is written only when asked for: it is the programs'
// build that needs it, not every use of the message file.
int compile_messages(const std::string& source_path, const std::string& output_path, const std::string& ids_path) {
    const auto messages = parse_messages(read_whole_file(source_path), source_path);
    write_whole_file(output_path, build_message_file(messages));
    if (!ids_path.empty()) write_whole_file(ids_path, build_message_ids(messages));
    return 0;
}

int compile_help(const std::string& index_path, const std::string& text_path, const std::vector<std::string>& topic_paths) {
    std::vector<std::string> topics;
    for (const auto& path : topic_paths) topics.push_back(compile_help_topic(read_whole_file(path), path));
    const HelpFiles files = build_help_files(topics);
    write_whole_file(index_path, files.index);
    write_whole_file(text_path, files.text);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if ((args.size() == 3 || args.size() == 4) && args[0] == "messages")
            return compile_messages(args[1], args[2], args.size() == 4 ? args[3] : std::string());
        if (args.size() >= 4 && args[0] == "help")
            return compile_help(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    } catch (const CompileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pictra_msgc: %s\n", error.what());
        return 1;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
