/*
 * Builds the whole diagnostic before std::runtime_error stores it, leaving out the line number
 * when it is zero or negative.
 */
#include "tools/msgc/compile_error.h"

namespace {

std::string located(const std::string& file, int line, const std::string& message) {
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

}  // namespace

CompileError::CompileError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(located(file, line, message)) {}
