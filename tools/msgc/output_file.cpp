#include "tools/msgc/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tools/msgc/compile_error.h"

std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CompileError(path, 0, std::string("cannot open: ") + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw CompileError(path, 0, "read error");
    return bytes;
}

void write_whole_file(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw CompileError(temporary, 0, std::string("cannot create: ") + std::strerror(errno));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write failure such as a full disk shows in the
        // stream state tested next.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw CompileError(temporary, 0, "write error");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    // When the rename fails, only the temporary file is removed; its separate error code keeps the
    // reason in ec for the message.
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw CompileError(path, 0, "cannot replace: " + ec.message());
    }
}
