// Writes the seeds of the container readers' fuzz targets that no Debian tool makes: MFS
// volumes, DiskCopy images, partition maps and AppleSingle files, from the test writers, around
// a small HFS volume that hfsutils made (make_container_seeds.sh makes it and runs this).
// Usage: make_container_seeds CORPUS_DIRECTORY HFS_IMAGE
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/containers/image_writers.h"

namespace {

namespace fs = std::filesystem;
using containers_test::Bytes;
using containers_test::MacFile;

fs::path corpus;

void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(corpus / target);
    std::ofstream out(corpus / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A picture of a header and a few packed rows: small, so that the fuzzer works on the volume.
Bytes TinyPicture() {
    Bytes picture(512, 0);
    picture[3] = 2;
    for (int row = 0; row < 4; ++row) {
        picture.push_back(0xB9);  // 72 bytes of one value
        picture.push_back(row % 2 ? 0xFF : 0x00);
    }
    return picture;
}

Bytes Truncated(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_container_seeds CORPUS_DIRECTORY HFS_IMAGE\n");
        return 2;
    }
    corpus = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    const Bytes hfs{std::istreambuf_iterator<char>(in), {}};

    const std::vector<MacFile> files = {
        {"Picture", "PNTG", "MPNT", TinyPicture(), {}, 2'500'000'000u, 2'500'000'100u},
        {"Caf\x8E notes", "TEXT", "MACA", {'h', 'i'}, {1, 2, 3, 4}, 1, 2},
    };
    const Bytes mfs = containers_test::MfsVolume("Old Disk", files);
    // The volume up to the end of its files: the rest of the floppy is zeros.
    const Bytes mfs_used = Truncated(mfs, 16 * 512 + 4 * 1024);
    Seed("mfs", "two-files", mfs_used);
    // The Finder's folders: a Desktop file whose FOBJ resources name two, one inside the other.
    std::vector<MacFile> in_folders = files;
    in_folders[0].folder = 7;
    in_folders.push_back({"Desktop",
                          "FNDR",
                          "ERIK",
                          {},
                          containers_test::ResourceFork(
                              {{"FOBJ", 5, "Art", containers_test::FinderFolderRecord(0)},
                               {"FOBJ", 7, "Old", containers_test::FinderFolderRecord(5)}})});
    Seed("mfs", "finder-folders",
         Truncated(containers_test::MfsVolume("Old Disk", in_folders), 16 * 512 + 6 * 1024));
    Seed("disk_copy", "hfs", containers_test::DiskCopyImage("HFS", hfs));
    Seed("disk_copy", "mfs", containers_test::DiskCopyImage("MFS", mfs_used));
    Seed("partition_map", "driver-and-hfs",
         containers_test::PartitionedDisk(
             {{"Driver", "Apple_Driver43", Bytes(512, 0xAA)}, {"Volume", "Apple_HFS", hfs}}));
    for (const int version : {1, 2}) {
        const std::string v = std::to_string(version);
        Seed("apple_single", "single-v" + v,
             containers_test::AppleSingleFile(files[1], true, version));
        Seed("apple_single", "double-v" + v,
             containers_test::AppleSingleFile(files[1], false, version));
    }
    Seed("containers_chain", "diskcopy-mfs", containers_test::DiskCopyImage("MFS", mfs_used));
    Seed("containers_chain", "macbinary-mfs",
         containers_test::MacBinaryFile("Disk", "dImg", "dCpy",
                                        containers_test::DiskCopyImage("MFS", mfs_used)));
    return 0;
}
