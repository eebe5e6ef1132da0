// The DOS kernel reaches the host only through its seams (host_files.h,
// host_process.h): no source of the kernel calls a host function itself, so
// that every host call it makes is in one place, where it can be watched,
// replaced or made to fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The source with comments and the contents of string and character literals
// blanked, lines kept, so that only code is looked at.
std::string code_of(const std::string& source) {
    std::string out;
    out.reserve(source.size());
    enum class In { code, line_comment, block_comment, string, character } in = In::code;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        switch (in) {
            case In::code:
                if (c == '/' && next == '/') in = In::line_comment;
                else if (c == '/' && next == '*') in = In::block_comment;
                else if (c == '"') in = In::string;
                else if (c == '\'') in = In::character;
                out += in == In::code || c == '"' || c == '\'' ? c : ' ';
                break;
            case In::line_comment:
                if (c == '\n') in = In::code;
                out += c == '\n' ? '\n' : ' ';
                break;
            case In::block_comment:
                if (c == '*' && next == '/') {
                    in = In::code;
                    out += "  ";
                    ++i;
                } else {
                    out += c == '\n' ? '\n' : ' ';
                }
                break;
            case In::string:
            case In::character:
                if (c == '\\') {
                    out += "  ";
                    ++i;
                } else if ((in == In::string && c == '"') || (in == In::character && c == '\'')) {
                    in = In::code;
                    out += c;
                } else {
                    out += c == '\n' ? '\n' : ' ';
                }
                break;
        }
    }
    return out;
}

// Calls into the global namespace (::open, ::fstat, ::kill ...) and the C
// library's own ways to the host's files and signals.
const std::regex host_call(R"((^|[^\w:>])::[a-z_]\w*\s*\(|\bstd::(fopen|freopen|fclose|remove|rename|tmpfile|raise|signal|system)\s*\()");

std::vector<std::string> host_calls_in(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> found;
    std::istringstream lines(code_of(text.str()));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
        if (std::regex_search(line, host_call)) found.push_back(file.filename().string() + ":" + std::to_string(number));
    return found;
}

TEST(HostSeam, TheDosKernelMakesNoHostCallOfItsOwn) {
    const std::filesystem::path kernel = std::filesystem::path(PICTRA_SOURCE_DIR) / "platform" / "dos";
    size_t sources = 0;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(kernel)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        ++sources;
        for (auto& at : host_calls_in(entry.path())) found.push_back(std::move(at));
    }
    EXPECT_GT(sources, 10u);
    std::string list;
    for (const auto& at : found) list += " " + at;
    EXPECT_TRUE(found.empty()) << "host calls in platform/dos:" << list;
}

TEST(HostSeam, TheCheckSeesACallThroughCommentsAndLiterals) {
    struct Case {
        const char* source;
        bool call;
    };
    const Case cases[] = {
        {"int fd = ::open(path, O_RDONLY);", true},
        {"if (::fstat(fd, &st) != 0) return;", true},
        {"Stream s(std::fopen(p, \"rb\"));", true},
        {"int fd = host_files::open(path, O_RDONLY);", false},
        {"auto n = std::numeric_limits<off_t>::max();", false},
        {"// ::unlink(path) is what it would do", false},
        {"/* ::close(fd); */ int x = 0;", false},
        {"const char* s = \"::unlink(\";", false},
        {"File::open(path, \"rb\");", false},
    };
    for (const auto& c : cases) {
        std::istringstream lines(code_of(c.source));
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(std::regex_search(line, host_call), c.call) << c.source;
    }
}

}  // namespace
