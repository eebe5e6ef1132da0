// libFuzzer entry for the viewer's settings file: any bytes as LUMAREX.CFG,
// read through the emulated PC's files, and as the viewer's command line (its
// arguments separated by NUL bytes). A mode read must be one the viewer knows
// and must read back the same once written; a number read from the command
// line must read back the same from its own digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_machine.h"
#include "viewer/viewer_settings.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_machine::boot();
    const std::string path = lumarex::settings_path("C:LUMAREX.EXE");
    fuzz_machine::write_file("LUMAREX.CFG", {data, size});
    if (const auto mode = lumarex::read_settings(path)) {
        check(*mode != 0);
        check(lumarex::write_settings(path, *mode) && lumarex::read_settings(path) == mode);
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\0', at), text.size());
        args.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const lumarex::ViewRequest request = lumarex::parse_command_line(args);
    check(request.picture == args.front());
    if (request.delay_seconds != 0)
        check(lumarex::decimal_value(std::to_string(request.delay_seconds)) == request.delay_seconds);
    for (std::string_view arg : args) {
        const uint16_t value = lumarex::decimal_value(arg);
        if (value != 0) check(lumarex::decimal_value(std::to_string(value)) == value);
    }
    return 0;
}
