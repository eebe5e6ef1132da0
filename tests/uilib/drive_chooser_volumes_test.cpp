// The drive chooser on a machine without a drive list: the removable volumes of
// the mount table are offered while they are mounted, a disc as the CD-ROM drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

using testing_support::text_at;

namespace {

TEST(DriveChooserVolumes, OffersTheVolumesMountedAtEachCall) {
    testing_support::TempDir places;
    testing_support::TempDir elsewhere;
    const std::string root = places.path().string();
    for (const char* place : {"media/me/DISC", "media/me/STICK", "run/media/me/CARD"}) places.dir(place);
    const std::filesystem::path table = elsewhere.path() / "mounts";
    auto write_table = [&](const std::string& text) {
        const std::filesystem::path fresh = elsewhere.path() / "mounts.new";
        std::ofstream(fresh) << text;
        std::filesystem::rename(fresh, table);
    };
    const std::string disc = "/dev/sr0 " + root + "/media/me/DISC iso9660 ro 0 0\n";
    const std::string stick = "/dev/sdb1 " + root + "/media/me/STICK vfat rw 0 0\n";
    const std::string card = "/dev/sdc1 " + root + "/run/media/me/CARD exfat rw 0 0\n";
    write_table("/dev/vda1 / ext4 rw 0 0\n" + card + stick + disc);
    testing_support::HeadlessPc machine("mouse=off,diskettes=1,mounts=" + table.string() + ",mountroot=" + root);

    auto choose = [] { return choose_drive("Choose a drive", color::light_green, color::white, color::blue, 1); };
    std::string row;
    machine.input().check([&] { row = text_at(32, 11, 17); }).key('e');
    EXPECT_EQ(choose(), 'E');
    EXPECT_EQ(row, "A C D E F        ") << "the disc D:, the stick E:, the card F:";

    // The stick pulled and the disc taken out; their directories stay behind.
    write_table("/dev/vda1 / ext4 rw 0 0\n" + card);
    machine.input().check([&] { row = text_at(32, 11, 17); }).key('e').key('d').key('f');
    EXPECT_EQ(choose(), 'F');
    EXPECT_EQ(row, "A C F            ");
}

}  // namespace
