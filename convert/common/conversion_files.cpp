#include "convert/common/conversion_files.h"

#include <cctype>
#include <optional>

#include "convert/common/converter_messages.h"
#include "convert/common/converter_program.h"
#include "convert/common/error_stream.h"
#include "convert/common/library_object.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_stream.h"
#include "platform/host/visible_text.h"
#include "platform/machine.h"

namespace convert {
namespace {

bool dos_form(const std::string& name) {
    const bool drive = name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    return drive || name.find('\\') != std::string::npos;
}

}  // namespace

FileHandle open_interruptibly(const std::string& host_name, const char* mode) {
    const InterruptibleWait wait;
    return pc::dos::open_host_stream(host_name, mode);
}

std::optional<ConversionNames> conversion_names(int argc, char** argv, int first_file) {
    const std::optional<std::string>& named_output = output_name();
    if (argc - first_file != (named_output ? 1 : 2)) {
        print_error("%s: must name one input and one output file\n", program_name().c_str());
        return std::nullopt;
    }
    return ConversionNames{argv[first_file], named_output ? *named_output : std::string(argv[first_file + 1])};
}

FileHandle open_input_file(const std::string& name) {
    // A FIFO opens only once something writes to it.
    FileHandle file = open_interruptibly(host_file_name(name), "rb");
    if (!file) {
        print_error("%s: can't open %s\n", program_name().c_str(), pc::visible_text(name).c_str());
        pc::terminate(1);
    }
    return file;
}

pc::dos::OutputStream create_output_file(FILE* input, const std::string& output_name) {
    const std::string output_host = host_file_name(output_name);
    if (pc::dos::same_host_file(input, output_host)) {
        print_error("%s: input and output are the same file\n", program_name().c_str());
        pc::terminate(1);
    }
    // A FIFO opens only once something reads from it.
    const InterruptibleWait wait;
    pc::dos::OutputStream file(output_host);
    if (!file) show_output_open_failure();
    return file;
}

std::string host_file_name(const std::string& name) {
    if (!dos_form(name)) return name;
    const std::optional<std::string> host = pc::dos::host_path(name);
    // A path the DOS view cannot place (no such drive or directory) is tried as
    // it stands, so that the open fails with the name the user gave.
    return host ? *host : name;
}

int next_commented_char(FILE* file) {
    int c = interruptible_getc(file);
    if (c == '#') {
        do {
            c = interruptible_getc(file);
        } while (c != '\n' && c != EOF);
    }
    return c;
}

}  // namespace convert
