/*
 * Writes a drawn screen to a PNG file and reads it back as palette indices, which must match the
 * shown page byte for byte. Failures differ by direction: writing throws a StartError that names
 * the path, reading returns false.
 */
#include "platform/png.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/screen.h"
#include "scratch_dir.h"

namespace platform {
namespace {

std::string const Data = TEST_DATA_DIR;

TEST(Png, RoundTripGivesBackTheShownPage) {
    for (ScreenMode mode : {ScreenMode::Ega350, ScreenMode::Ega200}) {
        Screen screen;
        screen.SetMode(mode);
        // Sixteen bars of 40 columns fill the 640-pixel width, so every index from 0 to 15 is in
        // the picture; colour 15 covers columns 600 to 639.
        for (int colour = 0; colour < 16; ++colour)
            screen.FilledBox({colour * 40, 0}, {colour * 40 + 39, 99}, uint8_t(colour));
        screen.Line({0, 150}, {639, 199}, Yellow, 0xF0F0);
        // Drawing moves to page 1 while page 0 stays shown, so a writer that took the drawing page
        // would give solid red.
        screen.SetPages(1, 0);
        screen.Clear(Red);                        // the hidden page must not be written
        std::string path = (test_support::ScratchDir() / "screen_round_trip.png").string();
        WritePng(screen, path);

        int width = 0, height = 0;
        std::string indices;
        ASSERT_TRUE(ReadPngIndices(path, width, height, indices));
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, screen.Height());
        std::string shown(reinterpret_cast<char const*>(screen.Pixels(0)), size_t(640 * screen.Height()));
        EXPECT_EQ(indices, shown);
    }
}

TEST(Png, UnwritablePathNamed) {
    Screen screen;
    // The missing parent directory makes the write fail.
    std::string path = (test_support::ScratchDir() / "no_such_dir" / "shot.png").string();
    try {
        WritePng(screen, path);
        FAIL() << "wrote " << path;
    } catch (StartError const& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(Png, UnreadableFilesRefused) {
    int width = 0, height = 0;
    std::string indices;
    EXPECT_FALSE(ReadPngIndices(Data + "/no_such.png", width, height, indices));
    EXPECT_FALSE(ReadPngIndices(Data + "/not_a_font.psf", width, height, indices));
}

}  // namespace
}  // namespace platform
