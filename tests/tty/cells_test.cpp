#include "pm/drivers/tty/cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm::tty {
namespace {

// The buffer's rows from the top as text; box characters as their code page 437 bytes.
std::vector<std::string> Rows(const CellBuffer& b) {
    std::vector<std::string> rows;
    for (int y = b.cy - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < b.cx; ++x) row += static_cast<char>(Resolved(b.at(x, y)).ch);
        rows.push_back(row);
    }
    return rows;
}

void Box(Canvas& c, int x0, int y0, int x1, int y1) {  // as an outline is drawn
    c.line(x0, y0, x1, y0, 0);
    c.line(x1, y0, x1, y1, 0);
    c.line(x1, y1, x0, y1, 0);
    c.line(x0, y1, x0, y0, 0);
}

TEST(TtyCells, LinesJoinIntoBoxCharacters) {
    CellBuffer b;
    b.resize(6, 5);
    CellCanvas c(4, 2, true);
    c.begin(b, IRect{0, 0, 6, 5});
    Box(c, 0, 0, 5, 4);
    c.line(0, 2, 5, 2, 0);  // a separator across: tees at both sides
    c.line(2, 0, 2, 2, 0);  // and a line up to it: a tee below, a cross where they meet
    c.line(1, 3, 1, 3, 0);  // a point draws nothing
    c.line(0, 0, 3, 3, 0);  // nor does a slanted line
    const std::vector<std::string> want = {
        "\xDA\xC4\xC4\xC4\xC4\xBF",  // ┌────┐
        "\xB3    \xB3",              // │    │
        "\xC3\xC4\xC2\xC4\xC4\xB4",  // ├─┬──┤
        "\xB3 \xB3  \xB3",           // │ │  │
        "\xC0\xC4\xC1\xC4\xC4\xD9",  // └─┴──┘
    };
    EXPECT_EQ(Rows(b), want);
}

TEST(TtyCells, TextInItsBaselineRowReplacesLinesAndIsClipped) {
    CellBuffer b;
    b.resize(8, 3);
    CellCanvas c(4, 2, true);
    c.begin(b, IRect{0, 0, 8, 3});
    c.fill(IRect{0, 0, 8, 3}, 0xC0C0C0);
    Box(c, 0, 0, 7, 2);
    c.text(2, 2, "Ab", 2, 0x000080);  // a title in the top line
    c.setClip(IRect{0, 0, 3, 3});
    c.text(1, 1, "xyz", 3, 0);  // cut at the clip
    EXPECT_EQ(Rows(b)[0],
              "\xDA\xC4"
              "Ab"
              "\xC4\xC4\xC4\xBF");
    EXPECT_EQ(Rows(b)[1], "\xB3xy    \xB3");
    EXPECT_EQ(b.at(2, 2).fg, 0x000080u);
    EXPECT_EQ(b.at(2, 2).bg, 0xC0C0C0u);
    c.underline(2, 2, 1, 0, 0x000080);
    EXPECT_EQ(b.at(2, 2).attrs, kUnderline);
    EXPECT_EQ(b.at(3, 2).attrs, 0);
    // A paint never reaches past its dirty area.
    c.begin(b, IRect{0, 0, 1, 1});
    c.fill(IRect{0, 0, 8, 3}, 0xFFFFFF);
    EXPECT_EQ(b.at(0, 0).bg, 0xFFFFFFu);
    EXPECT_EQ(b.at(1, 0).bg, 0xC0C0C0u);
}

TEST(TtyCells, IconsAreHalfBlocks) {
    // 4 x 4 pixels: red on top, blue below, the last pixel transparent.
    uint32_t px[16];
    for (int i = 0; i < 16; ++i) px[i] = i < 8 ? 0xFFFF0000u : 0xFF0000FFu;
    px[15] = 0;
    const IconImage img{4, 4, px};
    CellBuffer b;
    b.resize(4, 2);
    CellCanvas c(4, 2, true);
    c.begin(b, IRect{0, 0, 4, 2});
    c.fill(IRect{0, 0, 4, 2}, 0xC0C0C0);
    c.icon(0, 0, img);
    EXPECT_EQ(b.at(0, 1).ch, 0xDF);  // ▀ red over red (the top row of cells)
    EXPECT_EQ(b.at(0, 1).fg, 0xFF0000u);
    EXPECT_EQ(b.at(0, 1).bg, 0xFF0000u);
    EXPECT_EQ(b.at(0, 0).ch, 0xDF);  // blue over blue
    EXPECT_EQ(b.at(0, 0).fg, 0x0000FFu);
    EXPECT_EQ(b.at(3, 0).ch, 0xDF);  // blue over nothing: the background stays
    EXPECT_EQ(b.at(3, 0).bg, 0xC0C0C0u);

    // Without colour there are none.
    CellBuffer m;
    m.resize(4, 2);
    CellCanvas mono(4, 2, false);
    mono.begin(m, IRect{0, 0, 4, 2});
    mono.icon(0, 0, img);
    EXPECT_TRUE(m.at(0, 0).blank);
}

}  // namespace
}  // namespace pm::tty
