/*
 * Pins down how pc::parse_machine_profile turns a comma-separated text of key=value items into a
 * machine profile. Each test hands it a text and an error string, then reads either the fields of
 * the profile it got or the message left by a refusal. The tests cover the defaults for absent
 * keys, the accepted spellings and ranges, and what repeated keys do. No state passes between
 * tests.
 */
#include "platform/machine_profile.h"

#include <gtest/gtest.h>

namespace {

using pc::MachineProfile;

TEST(MachineProfile, EmptyTextGivesTheDefaults) {
    std::string error;
    auto p = pc::parse_machine_profile("", error);
    // ASSERT rather than EXPECT, because the lines below dereference p and must not run when the
    // parse gave no profile.
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->ems);
    EXPECT_EQ(p->ems_pages, 512);
    EXPECT_EQ(p->mouse, MachineProfile::Mouse::automatic);
    EXPECT_FALSE(p->mono);
    EXPECT_EQ(p->dos_major, 6);
    EXPECT_EQ(p->dos_minor, 22);
    EXPECT_EQ(p->adapter, "vesa");
    EXPECT_TRUE(p->drives.empty());
    EXPECT_EQ(p->mounts, "");
    EXPECT_EQ(p->mount_root, "");
    EXPECT_EQ(p->lpt, (std::array<std::string, 3>{"cups:", "", ""}));
}

TEST(MachineProfile, PrinterPortsTakeCupsQueuesBesideTheDrives) {
    std::string error;
    auto p = pc::parse_machine_profile("drives=C:/;D:/tmp,lpt1=cups:Office_Laser,lpt2=cups:,lpt3=/dev/usb/lp0", error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->drives.size(), 2u);
    // A bare "cups:" is kept as it stands, with no queue name filled in. The semicolon separates
    // drives inside one value, while the comma ends the item, so lpt1 is not taken for a third
    // drive.
    EXPECT_EQ(p->lpt, (std::array<std::string, 3>{"cups:Office_Laser", "cups:", "/dev/usb/lp0"}));
}

TEST(MachineProfile, ReadsEveryKey) {
    std::string error;
    // Most of these values differ from the defaults checked in the first test (ems=off against on,
    // emspages=12 against 512, dos=7.1 against 6.22), so a key that was accepted but ignored would
    // show.
    auto p = pc::parse_machine_profile(
        "ems=off,emspages=12,mouse=on,video=mono,windows=on,os2window=on,dos=7.1,oem=255,diskettes=2,cdrom=e,"
        "adapter=trident,clock=virtual,snapshot=/tmp/s.png,lpt1=/tmp/p1,lpt3=/tmp/p3,mounts=/tmp/m,mountroot=/tmp/r",
        error);
    ASSERT_TRUE(p) << error;
    EXPECT_FALSE(p->ems);
    EXPECT_EQ(p->ems_pages, 12);
    EXPECT_EQ(p->mouse, MachineProfile::Mouse::on);
    EXPECT_TRUE(p->mono);
    EXPECT_TRUE(p->windows);
    EXPECT_TRUE(p->os2_window);
    EXPECT_EQ(p->dos_major, 7);
    EXPECT_EQ(p->dos_minor, 10);
    EXPECT_EQ(p->oem, 255);
    EXPECT_EQ(p->diskettes, 2);
    // The letter was given in lower case; the profile holds it in upper case.
    EXPECT_EQ(p->cdrom, 'E');
    EXPECT_EQ(p->adapter, "trident");
    EXPECT_TRUE(p->virtual_clock);
    EXPECT_EQ(p->snapshot, "/tmp/s.png");
    EXPECT_EQ(p->lpt[0], "/tmp/p1");
    // lpt2 is not named in the text, so its slot stays empty and lpt3 keeps index 2 instead of
    // moving up.
    EXPECT_EQ(p->lpt[1], "");
    EXPECT_EQ(p->lpt[2], "/tmp/p3");
    EXPECT_EQ(p->mounts, "/tmp/m");
    EXPECT_EQ(p->mount_root, "/tmp/r");
}

TEST(MachineProfile, DosVersions) {
    struct Case {
        const char* text;
        int major, minor;
    } cases[] = {{"dos=6.22", 6, 22}, {"dos=7.1", 7, 10}, {"dos=7.10", 7, 10}, {"dos=10.0", 10, 0}, {"dos=5.0", 5, 0}};
    for (const auto& c : cases) {
        std::string error;
        auto p = pc::parse_machine_profile(c.text, error);
        ASSERT_TRUE(p) << c.text << ": " << error;
        EXPECT_EQ(p->dos_major, c.major) << c.text;
        EXPECT_EQ(p->dos_minor, c.minor) << c.text;
    }
}

TEST(MachineProfile, DrivesWithSemicolonsOrFollowingItems) {
    // Three spellings of the same two drives: semicolons in one value, a comma followed by a drive
    // without its key, and a second drives= item, which adds to the list rather than replacing it.
    for (const char* text : {"drives=C:/;D:/media/usb,mouse=off", "drives=C:/,D:/media/usb,mouse=off",
                             "drives=c:/,mouse=off,dos=6.22,drives=d:/media/usb"}) {
        std::string error;
        auto p = pc::parse_machine_profile(text, error);
        ASSERT_TRUE(p) << text << ": " << error;
        // Must stop the test on a wrong count, since drives[0] and drives[1] are indexed below.
        ASSERT_EQ(p->drives.size(), 2u) << text;
        EXPECT_EQ(p->drives[0].letter, 'C');
        EXPECT_EQ(p->drives[0].host_root, "/");
        EXPECT_EQ(p->drives[1].letter, 'D');
        EXPECT_EQ(p->drives[1].host_root, "/media/usb");
        EXPECT_EQ(p->mouse, MachineProfile::Mouse::off) << text;
    }
}

TEST(MachineProfile, ColourForms) {
    using C = pc::ColourChoice;
    const std::pair<const char*, C> cases[] = {{"", C::automatic},           {"colors=auto", C::automatic},
                                               {"colors=truecolor", C::truecolor}, {"colors=256", C::palette256},
                                               {"colors=16", C::ansi16}};
    for (const auto& [text, expected] : cases) {
        std::string error;
        auto p = pc::parse_machine_profile(text, error);
        ASSERT_TRUE(p) << text << ": " << error;
        EXPECT_EQ(p->colors, expected) << text;
    }
}

TEST(MachineProfile, BadTextFailsWithOneLine) {
    // The cases include values just past a limit (oem=256 where 255 is accepted, diskettes=3 where
    // 2 is), the same drive letter twice, a drive without a path or letter, empty values, and a
    // mountroot that is not absolute.
    for (const char* text : {"colour=blue", "ems=maybe", "emspages=-1", "emspages=x", "mouse=1", "video=cga",
                             "dos=6", "dos=6.222", "dos=x.1", "oem=256", "diskettes=3", "cdrom=12", "drives=C:",
                             "drives=C:/;C:/tmp", "drives=/tmp", "adapter=cga", "clock=fast", "snapshot=", "lpt4=x",
                             "ems", "colors=24", "colors=true", "colors=", "mounts=", "mountroot=", "mountroot=media"}) {
        std::string error;
        EXPECT_FALSE(pc::parse_machine_profile(text, error)) << text;
        // Checked separately because an empty message would pass the newline test below.
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(error.find('\n'), std::string::npos) << text;
    }
}

}  // namespace

namespace {

TEST(MachineProfile, CommentsNameTheEncodingOfANewComment) {
    std::string error;
    auto p = pc::parse_machine_profile("", error);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->comments_utf8);
    p = pc::parse_machine_profile("comments=cp437", error);
    ASSERT_TRUE(p) << error;
    EXPECT_FALSE(p->comments_utf8);
    // The last of two equal keys wins; here it has to undo the cp437 before it.
    p = pc::parse_machine_profile("comments=cp437,comments=utf8", error);
    ASSERT_TRUE(p) << error;
    EXPECT_TRUE(p->comments_utf8);
    EXPECT_FALSE(pc::parse_machine_profile("comments=latin1", error));
    EXPECT_NE(error.find("utf8 or cp437"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST(MachineProfile, LogoIsOnUnlessTurnedOff) {
    std::string error;
    auto p = pc::parse_machine_profile("", error);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->logo);
    p = pc::parse_machine_profile("logo=off", error);
    ASSERT_TRUE(p) << error;
    EXPECT_FALSE(p->logo);
    p = pc::parse_machine_profile("logo=off,logo=on", error);
    ASSERT_TRUE(p) << error;
    EXPECT_TRUE(p->logo);
    EXPECT_FALSE(pc::parse_machine_profile("logo=no", error));
    EXPECT_NE(error.find("on or off"), std::string::npos) << error;
}

// The default adapter is the machine's own; one named is a choice the viewer's
// first start has reason to confirm.
TEST(MachineProfile, TellsWhetherTheAdapterWasNamed) {
    std::string error;
    auto p = pc::parse_machine_profile("ems=on", error);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->adapter_named);
    // vesa is also the default, so the adapter's value alone cannot tell the two cases apart: the
    // flag has to record that the key was present.
    for (const char* text : {"adapter=vesa", "adapter=paradise,ems=on"}) {
        p = pc::parse_machine_profile(text, error);
        ASSERT_TRUE(p) << error;
        EXPECT_TRUE(p->adapter_named) << text;
    }
}

}  // namespace
