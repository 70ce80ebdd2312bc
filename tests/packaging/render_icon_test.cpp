// The icon tool: each icon pixel becomes a sharp block, colours and transparency come
// through in the right channels, and sizes that are no whole multiple are refused.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The member order and one-byte size match PNG_FORMAT_RGBA, so ReadPng can let libpng write
// straight into a vector of these.
struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// What the fixture icon shows at (x, y) of the 8 by 8 original.
Rgba FixturePixel(int x, int y) {
    // The two corner cases must come before the colour cycle: (7, 7) would otherwise give 14 % 4 =
    // 2, green.
    if (x < 2 && y < 2) return {0, 0, 0, 0};      // transparent
    if (x == 7 && y == 7) return {0, 0, 0, 255};  // inverts: opaque black
    static const Rgba kColours[4] = {
        {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    return kColours[(x + y) % 4];
}

std::string Tool() {
    return RENDER_ICON_FIXTURE;
}

int RunTool(const std::string& args) {
    // The call returns a wait status, not the exit code. A run that does not exit normally gives
    // -1, which none of the tests expects.
    const int status = std::system((Tool() + " " + args + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadPng(const std::string& path, int& cx, int& cy, std::vector<Rgba>& px) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The header read above fills in the size; the format must be set before the finishing call,
    // which converts to it.
    image.format = PNG_FORMAT_RGBA;
    cx = static_cast<int>(image.width);
    cy = static_cast<int>(image.height);
    px.resize(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    return png_image_finish_read(&image, nullptr, px.data(), 0, nullptr) != 0;
}

class RenderIcon : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test name gets its own directory, emptied first, so files left by an interrupted
        // run cannot upset the check that nothing was written.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Out(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(RenderIcon, EveryIconPixelBecomesASharpBlockAtEachSize) {
    ASSERT_EQ(RunTool("8 " + Out("a.png") + " 16 " + Out("b.png") + " 24 " + Out("c.png")), 0);
    for (const auto& [name, size] : {std::pair{"a.png", 8}, {"b.png", 16}, {"c.png", 24}}) {
        SCOPED_TRACE(name);
        int cx = 0, cy = 0;
        std::vector<Rgba> px;
        ASSERT_TRUE(ReadPng(Out(name), cx, cy, px));
        ASSERT_EQ(cx, size);
        ASSERT_EQ(cy, size);
        // At size 24 the factor is 3, so columns 0 to 2 must all equal icon column 0; the exact
        // comparison rejects any smoothing.
        const int factor = size / 8;
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                ASSERT_EQ(px[static_cast<size_t>(y * cx + x)], FixturePixel(x / factor, y / factor))
                    << "at " << x << "," << y;
    }
}

TEST_F(RenderIcon, RefusesSizesThatAreNoWholeMultipleAndWritesNothing) {
    for (const char* size : {"12", "4", "0", "-8", "16x", "abc"}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(RunTool(std::string(size) + " " + Out("x.png")), 1);
        EXPECT_FALSE(std::filesystem::exists(Out("x.png")));
    }
    // An incomplete size and path pair has its own exit code, 2, apart from the 1 for a refused
    // size.
    EXPECT_EQ(RunTool(""), 2);
    EXPECT_EQ(RunTool("16"), 2);
}

TEST_F(RenderIcon, ReportsAnUnwritableFile) {
    // The size 16 is valid, so the failure here comes from the missing directory.
    EXPECT_EQ(RunTool("16 " + Out("no/such/dir/x.png")), 1);
}

}  // namespace
