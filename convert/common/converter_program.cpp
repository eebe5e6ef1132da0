#include "convert/common/converter_program.h"

#include <cstdio>

#include <jpeglib.h>

#include "convert/common/error_stream.h"
#include "platform/host/visible_text.h"
#include "uilib/pictra_version.h"

// The library's version is a bare token in its configuration header.
#define CONVERT_STRINGIFY(x) #x
#define CONVERT_STRINGIFY_VALUE(x) CONVERT_STRINGIFY(x)

namespace convert {
namespace {

// The values belong to the run of the one converter in this process.
struct ProgramValues {
    std::string name;
    std::string fallback;
    bool banner_shown = false;
    std::optional<std::string> output_name;
};

ProgramValues& values() {
    static ProgramValues v;
    return v;
}

// What the banner calls the converter: its fixed fallback word says which one it is.
std::string converter_title(const std::string& fallback) {
    if (fallback == "pkconv") return "Packor, the GIF to JPEG converter";
    if (fallback == "upconv") return "Unpackor, the JPEG to GIF converter";
    return fallback;
}

}  // namespace

void set_program_name(const char* argument0, std::string_view fallback) {
    ProgramValues& v = values();
    v.fallback = std::string(fallback);
    // The name is only ever shown, and it comes from whoever started the program.
    v.name = (argument0 != nullptr && *argument0 != '\0') ? pc::visible_text(argument0) : std::string(fallback);
    // Naming the program starts a run: its banner has not been shown yet.
    v.banner_shown = false;
}

const std::string& program_name() { return values().name; }

void print_banner() {
    ProgramValues& v = values();
    if (v.banner_shown) return;
    v.banner_shown = true;
    print_error("%s, of Pictra %4.2f\n", converter_title(v.fallback).c_str(), pictra_version);
#ifdef LIBJPEG_TURBO_VERSION
    print_error("Built with libjpeg-turbo %s, JPEG library interface version %d\n",
                CONVERT_STRINGIFY_VALUE(LIBJPEG_TURBO_VERSION), JPEG_LIB_VERSION);
#else
    print_error("Built with the JPEG library, interface version %d\n", JPEG_LIB_VERSION);
#endif
}

std::optional<std::string>& output_name() { return values().output_name; }

}  // namespace convert
