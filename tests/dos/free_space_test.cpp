// Free space as DOS reports it, for the host's disks and for drives with a capacity, and
// writes that a capacity cuts short.
#include "pc/dos/free_space.h"

#include <sys/statvfs.h>

#include <filesystem>

#include "tests/dos/dos_fixture.h"

namespace dos_test {
namespace {

using namespace pc::dos;

uint32_t Product(const FreeSpace& space) {
    return uint32_t{space.sectors_per_cluster} * space.free_clusters * space.bytes_per_sector;
}

TEST(DosFreeSpace, ClustersAsDosCountsThem) {
    struct Case {
        uint64_t free_bytes;
        uint16_t sectors_per_cluster;
        uint16_t free_clusters;
    };
    const Case cases[] = {
        {368640, 1, 720},        // exactly the hard-disk minimum
        {368640 - 512, 1, 719},  // one sector less
        {368640 - 1, 1, 719},    // part of a sector does not count
        {0, 1, 0},
        {511, 1, 0},
        {65535 * 512, 1, 65535},
        {65536 * 512, 2, 32768},
        {81920000, 4, 40000},            // the counts are unsigned: their product is 81,920,000
        {uint64_t{1} << 40, 64, 65535},  // more than 64 sectors per cluster could count
    };
    for (const Case& c : cases) {
        const FreeSpace space = DosFreeSpace(c.free_bytes, c.free_bytes);
        EXPECT_EQ(space.bytes_per_sector, 512) << c.free_bytes;
        EXPECT_EQ(space.sectors_per_cluster, c.sectors_per_cluster) << c.free_bytes;
        EXPECT_EQ(space.free_clusters, c.free_clusters) << c.free_bytes;
    }
    EXPECT_EQ(Product(DosFreeSpace(81920000, 0)), 81920000u);
}

TEST_F(DosFixture, ADriveWithACapacityHasWhatItsFilesLeave) {
    Put("d/one.raw", std::string(300, '1'));
    Put("d/sub/deeper/two.raw", std::string(212, '2'));
    Put("outside.raw", std::string(5000, 'o'));  // not under D:'s root
    const std::string root = (disk / "d").string();
    dos = MakeDos({{'C', Mapping(disk.str())}, {'D', Mapping(root, 368640 + 512)}}, disk.str());
    const FreeSpace space = dos->GetFreeSpace(4);
    EXPECT_EQ(Product(space), 368640u);
    EXPECT_EQ(space.total_clusters, 721);

    Put("d/three.raw", "3");  // a byte more: one sector less
    EXPECT_EQ(Product(dos->GetFreeSpace(4)), 368640u - 512);

    Put("d/huge.raw", std::string(400000, 'h'));  // more than the capacity: nothing free
    EXPECT_EQ(dos->GetFreeSpace(4).free_clusters, 0);
}

TEST_F(DosFixture, WritesComeUpShortAtTheCapacity) {
    Put("d/old.raw", std::string(600, 'o'));
    dos = MakeDos({{'C', Mapping(disk.str())}, {'D', Mapping((disk / "d").string(), 1000)}},
                  disk.str());
    uint16_t handle = 0, written = 0;
    ASSERT_EQ(dos->Create("D:NEW.RAW", 0, handle), kOk);
    const std::string block(500, 'n');
    ASSERT_EQ(dos->Write(handle, block.data(), 500, written), kOk);
    EXPECT_EQ(written, 400);
    ASSERT_EQ(dos->Write(handle, block.data(), 500, written), kOk);
    EXPECT_EQ(written, 0);
    dos->Close(handle);
    EXPECT_EQ(std::filesystem::file_size(disk / "d/NEW.RAW"), 400u);

    // Bytes written over a file's own data take no new room.
    ASSERT_EQ(dos->Open("D:OLD.RAW", kReadWrite, handle), kOk);
    const std::string fresh(700, 'f');
    ASSERT_EQ(dos->Write(handle, fresh.data(), 700, written), kOk);
    EXPECT_EQ(written, 600);
    dos->Close(handle);
}

TEST_F(DosFixture, TheHostsDiskReportsWhatTheHostHasAvailable) {
    struct statvfs host {};
    ASSERT_EQ(statvfs(disk.str().c_str(), &host), 0);
    const uint64_t available = uint64_t{host.f_bavail} * host.f_frsize;
    const FreeSpace space = dos->GetFreeSpace(0);  // the current drive
    EXPECT_EQ(space.bytes_per_sector, 512);
    EXPECT_EQ(space.sectors_per_cluster & (space.sectors_per_cluster - 1), 0);
    EXPECT_LE(space.sectors_per_cluster, 64);
    const uint64_t reported = uint64_t{space.sectors_per_cluster} * 512 * space.free_clusters;
    if (space.free_clusters < 65535) {
        // Other programs write meanwhile; a few megabytes of slack.
        EXPECT_NEAR(static_cast<double>(reported), static_cast<double>(available), 8e6);
    } else {
        EXPECT_LE(reported, available + 8e6);
    }
}

}  // namespace
}  // namespace dos_test
