// The pages set aside for a process's first machine: handed out once each, zero, and never
// shared; machines beyond them map their own memory and behave the same.
#include "pc/reserved_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "pc/memory.h"
#include "pc/vga/video_card.h"

namespace pc {
namespace {

// Three machines at once: one of them may have the reserved pages (the first made in this
// process), the others map theirs. Each holds only what was written to it, and a cleared
// block reads zero again whichever memory it lies in.
TEST(ReservedPagesTest, MachinesSideBySideEachHoldOnlyTheirOwnBytes) {
    struct Machine {
        VideoCard card;
        Memory memory{&card};
    };
    std::vector<std::unique_ptr<Machine>> machines;
    for (int i = 0; i < 3; ++i) machines.push_back(std::make_unique<Machine>());
    const uint32_t probes[] = {0x00000, 0x00FFF, 0x12345, 0x9FFFF, 0xC0000, 0xFFFFF};
    for (size_t m = 0; m < machines.size(); ++m) {
        for (const uint32_t address : probes) {
            ASSERT_EQ(machines[m]->memory.ReadLinear(address), 0) << "machine " << m;
            machines[m]->memory.WriteLinear(address, static_cast<uint8_t>(0x41 + m));
        }
        ASSERT_TRUE(machines[m]->card.SetMode(13));
        machines[m]->card.PutPixel(7, 3, static_cast<int>(m + 1));
    }
    for (size_t m = 0; m < machines.size(); ++m) {
        for (const uint32_t address : probes)
            EXPECT_EQ(machines[m]->memory.ReadLinear(address), 0x41 + m) << "machine " << m;
        EXPECT_EQ(machines[m]->card.PixelAttribute(7, 3), static_cast<int>(m + 1));
        EXPECT_EQ(machines[m]->card.PixelAttribute(8, 3), 0);
    }
    // Whole pages and the parts of pages around them.
    machines[0]->memory.ZeroLinear(0x10000, 0x30000);
    machines[0]->memory.WriteLinear(0x12345, 0x55);
    machines[0]->memory.ZeroLinear(0x12000, 0x2000);
    EXPECT_EQ(machines[0]->memory.ReadLinear(0x12345), 0);
    EXPECT_EQ(machines[1]->memory.ReadLinear(0x12345), 0x42);
    ASSERT_TRUE(machines[0]->card.SetMode(13));  // a mode set clears the pixels
    EXPECT_EQ(machines[0]->card.PixelAttribute(7, 3), 0);
    EXPECT_EQ(machines[2]->card.PixelAttribute(7, 3), 3);
}

TEST(ReservedPagesTest, BlocksAreWholePagesOfTheirOwnUntilNoneAreLeft) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(TakeReservedPages(0), nullptr);
    EXPECT_EQ(TakeReservedPages(kReservedPageBytes + 1), nullptr);
    std::vector<unsigned char*> blocks;
    // A page and a byte takes two pages; the reserve gives out at most its size in them.
    while (auto* block = static_cast<unsigned char*>(TakeReservedPages(page + 1))) {
        blocks.push_back(block);
        ASSERT_LE(blocks.size() * 2 * page, kReservedPageBytes);
    }
    EXPECT_EQ(TakeReservedPages(1), nullptr);  // and stays empty
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % page, 0u);
        EXPECT_EQ(blocks[i][0], 0);
        EXPECT_EQ(blocks[i][2 * page - 1], 0);
        blocks[i][0] = blocks[i][2 * page - 1] = 0xFF;  // a block's own two pages are writable
        if (i > 0) {
            EXPECT_GE(blocks[i] - blocks[i - 1], static_cast<ptrdiff_t>(2 * page));
        }
    }
}

}  // namespace
}  // namespace pc
