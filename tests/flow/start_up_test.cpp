// The program from its start to the disk set-up and back out through the quit path.
#include <gtest/gtest.h>

#include "converter/machine/numbers.h"
#include "support/headless_pc.h"

namespace {

using queldar::FlowPoint;
using test_support::HeadlessPc;
using test_support::RunEnd;

struct BannerLine {
    int row, column, length, colour;
};
constexpr BannerLine kBanner[] = {
    {1, 4, 71, 10}, {2, 4, 70, 4}, {3, 5, 69, 7}, {4, 11, 57, 7}, {5, 19, 40, 7}};

void ExpectBanner(const HeadlessPc& machine) {
    for (const BannerLine& line : kBanner) {
        const std::string row = machine.Row(line.row);
        EXPECT_EQ(row.find_first_not_of(' '), static_cast<size_t>(line.column - 1)) << line.row;
        EXPECT_EQ(row.find_last_not_of(' '), static_cast<size_t>(line.column + line.length - 2))
            << line.row;
        EXPECT_EQ(machine.Colour(line.row, line.column), line.colour) << line.row;
    }
    EXPECT_EQ(machine.Text(1).substr(3, 13), "QUELDAR v1.00");
    EXPECT_EQ(machine.Text(2), std::string(3, ' ') + std::string(70, '\xCD'));
    EXPECT_EQ(machine.Text(4).substr(10),
              "GIF and 'Graphics Interchange Format' are trademarks (tm)");
    EXPECT_EQ(machine.Text(5).substr(18), "of CompuServe, Inc. an H&R Block Company");
}

TEST(StartUp, AfterStep12InitializingBlinksOnRow23) {
    HeadlessPc machine;
    machine.observer().stop_after_step = 12;
    ASSERT_EQ(machine.Run(), RunEnd::Stopped);
    ExpectBanner(machine);
    EXPECT_EQ(machine.Row(23).substr(29, 18), "  Initializing ...");
    EXPECT_EQ(machine.ColumnOf(23, "Initializing"), 32);
    for (int column = 30; column <= 47; ++column) EXPECT_EQ(machine.Colour(23, column), 26);
    for (int row = 6; row <= 25; ++row) {
        if (row != 23) {
            EXPECT_EQ(machine.Text(row), "") << row;
        }
    }
}

TEST(StartUp, TablesAndTheirFarAddresses) {
    HeadlessPc machine;
    machine.observer().stop_after_step = 12;
    ASSERT_EQ(machine.Run(), RunEnd::Stopped);
    const queldar::ConverterState& state = machine.flow().state();
    EXPECT_EQ(state.PictureBitmap, (queldar::FarAddress{0x1000, 2}));
    EXPECT_EQ(state.FileDataBuffer, (queldar::FarAddress{0x1CB3, 2}));
    EXPECT_EQ(state.PaletteTable, (queldar::FarAddress{0x2966, 2}));
    EXPECT_EQ(machine.env().program.handler_installed(), true);
}

TEST(StartUp, ErrorsBeforeTheHandlerEndWithTheStandardText) {
    HeadlessPc machine;
    // Fill memory so that the tables cannot be reserved.
    uint16_t segment = 0;
    ASSERT_EQ(machine.pc().dos_memory.Allocate(0x8000, segment), 0);
    ASSERT_EQ(machine.Run(), RunEnd::Ended);
    EXPECT_EQ(machine.exit_status(), 1);
    EXPECT_EQ(machine.Text(1), "Out of memory");
    EXPECT_EQ(machine.beeps(), 0);
}

TEST(DiskSetUpPrompt, PressAnyKeyOverTheInitializingLine) {
    HeadlessPc machine;
    machine.observer().stop_at = FlowPoint::DiskSetUp;
    machine.display().OnKeyWait([&](pc::Pc&) {
        EXPECT_EQ(machine.Text(23).substr(25), "Press any key to continue.");
        EXPECT_EQ(machine.Colour(23, 26), 10);
        EXPECT_EQ(machine.Colour(23, 51), 10);
        throw test_support::Stopped{};
    });
    machine.observer().stop_at.reset();
    EXPECT_EQ(machine.Run(), RunEnd::Stopped);
    EXPECT_EQ(machine.display().key_waits(), 1);
}

TEST(QuitPath, LeavesExactlyTheBannerAndTheCursorOnRow6) {
    HeadlessPc machine;
    machine.InstallProgramFiles(machine.program_dir().path());
    test_support::WriteFile(machine.program_dir() / "PIC.MAC", std::vector<uint8_t>(700, 0));
    machine.Keys({" ", "h", "n"});
    machine.Keys(test_support::Typed("pic.mac"));
    machine.Keys(test_support::Typed("pic.gif"));
    machine.Keys({"n", "y", "q"});
    ASSERT_EQ(machine.Run(), RunEnd::Ended);
    EXPECT_EQ(machine.exit_status(), 0);
    ExpectBanner(machine);
    for (int row = 6; row <= 25; ++row) EXPECT_EQ(machine.Text(row), "") << row;
    EXPECT_EQ(machine.env().console.CursorRow(), 6);
    EXPECT_EQ(machine.env().console.CursorColumn(), 1);
    EXPECT_EQ(machine.pc().video.mode(), 0);
    EXPECT_EQ(machine.beeps(), 0);
}

}  // namespace
