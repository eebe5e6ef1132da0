// Every place that puts a new version of a file in an old one's place gives the
// same guarantee: a complete new version takes the place or the old file stays
// whole, with its mode, its hard links and the symbolic link that leads to it,
// and no temporary is left beside it either way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_replacement.h"
#include "platform/dos/dos_made_file.h"
#include "tests/support/fifo.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_contents;

const std::string program_dir = PICTRA_PROGRAM_DIR;

// A 2x2 GIF87a of two colours.
const std::string small_gif = std::string("GIF87a\x02\x00\x02\x00\x80\x00\x00", 13) +
                              std::string("\x00\x00\x00\xff\xff\xff", 6) + std::string(",\0\0\0\0\x02\0\x02\0\0", 10) +
                              std::string("\x02\x03\x84\x1d\x05\x00;", 7);

const std::string old_bytes = "the old version, which a failed run must leave whole\n";

enum class Target { private_mode, hard_linked, symlinked };
enum class Outcome { complete, failed };

// Where a place writes: in dir, the file named `name`; the source it makes it
// from, when it has one, is beside it.
struct Place {
    std::string name;
    std::string target;  // the file name replaced, in the test's directory
    // Writes a new version of dir/target; false when it fails as asked.
    std::function<bool(const fs::path& dir, Outcome outcome)> write;
};

bool replacement_by_dos_path(const fs::path& dir, Outcome outcome) {
    pc::dos::FileReplacement replacement("OUT.DAT");
    if (!replacement.is_open()) return false;
    const std::string bytes = "a new version\n";
    const std::span data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (replacement.out().write(data) != data.size()) return false;
    if (outcome == Outcome::failed) return false;  // given up before the commit
    (void)dir;
    return replacement.commit() == 0;
}

bool made_file(const fs::path& dir, Outcome outcome) {
    (void)dir;
    const auto name = pc::dos::made_file_name("PIC.GIF", ".jpg");
    if (!name) return false;
    pc::dos::MadeFile made(*name);
    if (!made.is_open()) return false;
    pc::dos::File out = pc::dos::File::open(made.dos_path(), "wb");
    const std::string bytes = "a converted picture\n";
    const std::span data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!out || out.write(data) != data.size() || !out.close()) return false;
    if (outcome == Outcome::failed) return false;  // the converter failed
    return made.commit() == 0;
}

// A converter started by hand; it fails on an input it cannot read (an empty
// GIF, a JPEG that is none), after it has opened its output.
bool converter_run(const std::string& program, const std::vector<std::string>& switches, const fs::path& input,
                   const fs::path& output, Outcome outcome) {
    const fs::path used = outcome == Outcome::complete ? input : input.parent_path() / "broken";
    if (outcome == Outcome::failed) std::ofstream{used};
    std::vector<std::string> arguments = switches;
    arguments.push_back(used.string());
    arguments.push_back(output.string());
    const auto result = testing_support::run_without_terminal(program_dir + "/" + program, arguments);
    fs::remove(input.parent_path() / "broken");
    return result.status == 0;
}

const std::vector<Place>& places() {
    static const std::vector<Place> all = {
        {"replacement", "OUT.DAT", replacement_by_dos_path},
        {"made_file", "PIC.JPG", made_file},
        {"packor", "PIC.JPG",
         [](const fs::path& dir, Outcome outcome) {
             return converter_run("packor", {}, dir / "PIC.GIF", dir / "PIC.JPG", outcome);
         }},
        {"unpackor", "SHOT.GIF",
         [](const fs::path& dir, Outcome outcome) {
             return converter_run("unpackor", {"-gif"}, dir / "SHOT.JPG", dir / "SHOT.GIF", outcome);
         }},
    };
    return all;
}

struct Case {
    size_t place;
    Target target;
    Outcome outcome;
};

std::string case_name(const testing::TestParamInfo<Case>& info) {
    const char* targets[] = {"private_mode", "hard_linked", "symlinked"};
    return places()[info.param.place].name + "_" + targets[static_cast<int>(info.param.target)] +
           (info.param.outcome == Outcome::complete ? "_complete" : "_failed");
}

unsigned mode_of(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class ReplacedFiles : public testing::TestWithParam<Case> {
protected:
    testing_support::TempDir dir;
};

TEST_P(ReplacedFiles, KeepTheOldFileOrPutAWholeNewOneInItsPlace) {
    const Place& place = places()[GetParam().place];
    const Target kind = GetParam().target;
    const Outcome outcome = GetParam().outcome;
    dir.file("PIC.GIF", small_gif);
    // unpackor's input: what packor makes of the GIF.
    ASSERT_EQ(testing_support::run_without_terminal(
                  program_dir + "/packor", {(dir.path() / "PIC.GIF").string(), (dir.path() / "SHOT.JPG").string()})
                  .status,
              0);

    // The file the place replaces, and the name it is reached by.
    const fs::path named = dir.path() / place.target;
    const fs::path held = kind == Target::symlinked ? dir.path() / "REAL" : named;
    dir.file(held.filename().string(), old_bytes);
    ::chmod(held.c_str(), 0600);
    if (kind == Target::hard_linked) fs::create_hard_link(held, dir.path() / "LINK");
    if (kind == Target::symlinked) fs::create_symlink("REAL", named);
    std::vector<std::string> names_before = testing_support::file_names_in(dir.path());

    bool written = false;
    {
        testing_support::HeadlessPc pc("", dir.path());
        written = place.write(dir.path(), outcome);
    }

    EXPECT_EQ(written, outcome == Outcome::complete);
    const std::string now = file_contents(held);
    if (outcome == Outcome::complete) {
        EXPECT_TRUE(now != old_bytes && !now.empty()) << now;
    } else {
        EXPECT_EQ(now, old_bytes) << "a failed run cut the old file";
    }
    EXPECT_EQ(mode_of(held), 0600u);
    if (kind == Target::hard_linked) {
        EXPECT_EQ(file_contents(dir.path() / "LINK"), now) << "the link was broken";
    }
    if (kind == Target::symlinked) {
        EXPECT_TRUE(fs::is_symlink(named)) << "the link was replaced by a file";
    }
    EXPECT_EQ(testing_support::file_names_in(dir.path()), names_before) << "a temporary was left, or a name lost";
}

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (size_t p = 0; p < places().size(); ++p)
        for (Target t : {Target::private_mode, Target::hard_linked, Target::symlinked})
            for (Outcome o : {Outcome::complete, Outcome::failed}) cases.push_back({p, t, o});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, ReplacedFiles, testing::ValuesIn(all_cases()), case_name);

// A converter ended while its output is half made (it waits on its input, a
// FIFO whose writer sends nothing): by a termination, which it acts on at
// once, or by a kill, which it cannot see. The file it would replace is whole
// either way, and nothing of the new version is left beside it.
class EndedConverter : public testing::TestWithParam<int> {
protected:
    testing_support::TempDir dir;
};

TEST_P(EndedConverter, LeavesTheOldFileAndNoTemporary) {
    const fs::path output = dir.file("OUT.JPG", old_bytes);
    const testing_support::Fifo input(dir.path() / "IN.GIF", true);
    const std::vector<std::string> names_before = testing_support::file_names_in(dir.path());
    testing_support::StartedProgram packor(program_dir + "/packor", {input.path().string(), output.string()}, {});
    const testing_support::ProcessResult result = testing_support::signal_and_finish(packor, GetParam());
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(file_contents(output), old_bytes);
    EXPECT_EQ(testing_support::file_names_in(dir.path()), names_before);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedConverter, testing::Values(SIGTERM, SIGKILL));

}  // namespace
