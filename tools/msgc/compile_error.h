#pragma once
// A fault in a source file of a data file the build compiles. It reads
// "file:line: message" (or "file: message" when no line applies), the form that
// editors and build logs turn into a link to the offending line.
#include <stdexcept>
#include <string>

class CompileError : public std::runtime_error {
public:
    CompileError(const std::string& file, int line, const std::string& message);
};
