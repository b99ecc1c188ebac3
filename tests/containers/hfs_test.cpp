// HFS volumes made by hfsutils, read by our reader, and checked against what hfsutils itself
// copies out of them.
#include "converter/containers/hfs.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "containers/chain_support.h"
#include "containers/hfs_tools.h"
#include "converter/containers/byte_reader.h"

namespace containers_test {
namespace {

using queldar::containers::HfsVolume;
using queldar::containers::Member;
using queldar::containers::ReadHfs;

std::vector<uint8_t> Noise(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// The Mac path hfsutils names a member by.
std::string MacPath(const Member& member) {
    std::string path;
    for (const std::string& folder : member.folders) path += ":" + folder;
    return path + ":" + member.mac_name;
}

// A volume with nested folders, pictures, a document that is not one, a Mac OS Roman name
// with an accent and a slash, and a file in more pieces than the catalog has room for.
class HfsVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        volume_ = std::make_unique<HfsTools>(dir_ / "disk.img", 800, "Pictures Disk");
        HfsTools& hfs = *volume_;
        hfs.Mkdir(":Art");
        hfs.Mkdir(":Art:1985");
        Put("RAMPS.MAC", Sample("RAMPS.MAC"), ":Art:Ramps", "PNTG", "MPNT");
        Put("LETTERS.MAC", Sample("LETTERS.MAC"), ":Art:1985:Caf\x8E/Letters", "PNTG", "MPNT");
        Put("readme", std::vector<uint8_t>{'h', 'i', '\r'}, ":Read Me", "TEXT", "ttxt");
        // Fill the volume with files of 40 blocks, free every other one, and write a file
        // that must take several of the holes.
        for (int i = 0; i < 36; ++i) Put("filler", Noise(20000, i), ":f" + std::to_string(i));
        for (int i = 0; i < 36; i += 2) hfs.Delete(":f" + std::to_string(i));
        fragmented_ = Noise(200000, 99);
        Put("big", fragmented_, ":Art:Scattered", "PNTG", "MPNT");
        hfs.Unmount();
    }

    void Put(const std::string& host_name, const std::vector<uint8_t>& bytes,
             const std::string& mac_path, const std::string& type = "",
             const std::string& creator = "") {
        test_support::WriteFile(dir_ / host_name, bytes);
        volume_->CopyIn(dir_ / host_name, mac_path, type, creator);
    }

    test_support::TempDir dir_;
    std::unique_ptr<HfsTools> volume_;
    std::vector<uint8_t> fragmented_;
};

TEST_F(HfsVolumeTest, EveryFileIsWhatHfsutilsCopiesOut) {
    const HfsVolume volume = ReadHfs(FileBytes(volume_->image()));
    EXPECT_EQ(volume.name, "Pictures Disk");
    EXPECT_TRUE(volume.listing.warnings.empty());
    ASSERT_EQ(volume.listing.members.size(), 3u + 18u + 1u);
    std::map<std::string, const Member*> by_path;
    for (const Member& member : volume.listing.members) {
        by_path[MacPath(member)] = &member;
        EXPECT_EQ(Data(member.data), volume_->CopyOut(MacPath(member))) << MacPath(member);
        EXPECT_TRUE(member.damage.empty()) << member.damage;
    }
    const Member* letters = by_path[":Art:1985:Caf\x8E/Letters"];
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(letters->name, "Caf\u00E9/Letters");
    EXPECT_EQ(letters->folders, (std::vector<std::string>{"Art", "1985"}));
    EXPECT_EQ(letters->type, queldar::containers::FourCc("PNTG"));
    EXPECT_EQ(letters->creator, queldar::containers::FourCc("MPNT"));
    EXPECT_EQ(by_path[":Read Me"]->type, queldar::containers::FourCc("TEXT"));
    EXPECT_TRUE(by_path[":Read Me"]->folders.empty());

    // More than three pieces: the extents overflow file was needed.
    const Member* scattered = by_path[":Art:Scattered"];
    ASSERT_NE(scattered, nullptr);
    EXPECT_GT(scattered->data.pieces.size(), 3u);
    EXPECT_EQ(Data(scattered->data), fragmented_);
}

// MacBinary II as hfsutils writes it carries the volume's dates for the file.
TEST_F(HfsVolumeTest, DatesAreTheVolumesOwn) {
    const HfsVolume volume = ReadHfs(FileBytes(volume_->image()));
    for (const Member& member : volume.listing.members) {
        if (member.name != "Ramps") continue;
        const std::vector<uint8_t> macbinary = volume_->CopyOut(MacPath(member), "-m");
        const queldar::containers::ByteReader header(macbinary);
        EXPECT_EQ(member.created, header.Be32(91));
        EXPECT_EQ(member.modified, header.Be32(95));
        EXPECT_GT(*member.modified, 3'000'000'000u);  // after 1999: made just now
        return;
    }
    FAIL() << "no Ramps on the volume";
}

}  // namespace
}  // namespace containers_test
