/*
 * Checks how a Screen of coloured cells becomes bytes for the terminal. Writer::diff() compares
 * the screen with what the writer last sent, so successive calls on one writer build on each other
 * until forget() drops that memory. The remaining tests take the steps beneath it one at a time:
 * the glyph for a character, the colour mode for a terminal, and the mapping of a colour pair into
 * that mode. Expected cursor moves and resets are taken from the loaded entry, while colour
 * sequences are spelled out.
 */
#include "pm/drivers/tty/writer.h"

#include <gtest/gtest.h>

#include <string>

#include "pm/win/theme.h"

namespace pm::tty {
namespace {

// GoogleTest builds a new fixture for each test, so each starts with freshly loaded caps. A failed
// ASSERT in SetUp() keeps the test body from running with an empty entry.
class TtyWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(LoadCaps("xterm-256color", -1, caps_, why)) << why;
    }
    Caps caps_;
};

// Clears blank as well, so the cell counts as painted with these colours.
Cell Painted(uint8_t ch, uint32_t fg, uint32_t bg) {
    Cell c;
    c.ch = ch;
    c.fg = fg;
    c.bg = bg;
    c.blank = false;
    return c;
}

TEST_F(TtyWriter, SendsOnlyWhatChangedAndNothingWhenNothingDid) {
    Writer w(caps_, ColourMode::Direct, true);
    Screen s;
    s.reset(20, 4);
    // Column 2 gets 'c' and column 7 gets 'h', which is where "cdefgh" comes from.
    for (int x = 2; x < 8; ++x) s.at(x, 1) = Painted(static_cast<uint8_t>('a' + x), 0, 0xC0C0C0);
    std::string out;
    w.diff(s, out);
    EXPECT_NE(out.find(caps_.clear), std::string::npos);
    EXPECT_NE(out.find("cdefgh"), std::string::npos);
    // moveTo() takes the row first, while at() takes x first: row 1, column 2 is the cell at(2,
    // 1).
    EXPECT_NE(out.find(caps_.moveTo(1, 2)), std::string::npos);
    EXPECT_NE(out.find("\x1b[48;2;192;192;192m"), std::string::npos);

    out.clear();
    w.diff(s, out);
    EXPECT_EQ(out, "");  // an idle frame writes nothing

    // One changed cell: the cursor goes there, the pen is set, the cell is written.
    s.at(5, 1).ch = 'Z';
    w.diff(s, out);
    // The comparison is exact, so nothing else may be sent. The pen is reset before the colours
    // are set and again after the cell, which means that a later frame cannot count on colours
    // left over from this one.
    EXPECT_EQ(out, caps_.moveTo(1, 5) + caps_.sgr0 + "\x1b[38;2;0;0;0m\x1b[48;2;192;192;192mZ" +
                       caps_.sgr0);

    // Two changes a short gap apart are one run; far apart, two.
    out.clear();
    // Columns 2 and 4 change but the 'd' between them does not; it is sent again to join them,
    // giving "1d2" with no second move to column 4.
    s.at(2, 1).ch = '1';
    s.at(4, 1).ch = '2';
    s.at(18, 3) = Painted(0xB3, 0, 0xC0C0C0);
    w.diff(s, out);
    EXPECT_NE(out.find("1d2"), std::string::npos);
    EXPECT_NE(out.find(caps_.moveTo(3, 18)), std::string::npos);
    EXPECT_NE(out.find("\xe2\x94\x82"), std::string::npos);  // │ in UTF-8
    EXPECT_EQ(out.find(caps_.moveTo(1, 4)), std::string::npos);

    // After forget() everything is written again.
    w.forget();
    out.clear();
    w.diff(s, out);
    // The row now holds all the edits so far: '1', 'd', '2', the 'Z' from the earlier frame, then
    // the untouched 'g' and 'h'.
    EXPECT_NE(out.find("1d2Zgh"), std::string::npos);
}

TEST_F(TtyWriter, GlyphsInAsciiAndUtf8) {
    struct Case {
        uint8_t ch;
        const char* utf8;
        const char* ascii;
    };
    // Without UTF-8, line characters fall back to a lookalike, as all corners and crosses do to
    // '+', and a letter such as ü becomes '?'. Character 0 is written as a space in both forms, so
    // no NUL byte is sent.
    const Case cases[] = {{'A', "A", "A"},  {0xC4, "─", "-"}, {0xB3, "│", "|"}, {0xDA, "┌", "+"},
                          {0xC5, "┼", "+"}, {0xF0, "≡", "="}, {0xDF, "▀", "#"}, {0xF9, "∙", "*"},
                          {0x81, "ü", "?"}, {0x00, " ", " "}};
    for (const Case& c : cases) {
        std::string u, a;
        AppendGlyph(u, c.ch, true);
        AppendGlyph(a, c.ch, false);
        // The cast makes a failure print the code as a number; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(u, c.utf8) << int(c.ch);
        EXPECT_EQ(a, c.ascii) << int(c.ch);
    }
}

// The arguments are the number of colours, the entry's direct colour flag, and the values of
// COLORTERM and NO_COLOR. Either the flag or COLORTERM is enough for Direct, even with a count of
// 8.
TEST(TtyColour, ModesFromTheTerminalAndTheEnvironment) {
    EXPECT_EQ(ChooseColourMode(256, false, "truecolor", nullptr), ColourMode::Direct);
    EXPECT_EQ(ChooseColourMode(256, false, "24bit", nullptr), ColourMode::Direct);
    EXPECT_EQ(ChooseColourMode(8, true, nullptr, nullptr), ColourMode::Direct);
    EXPECT_EQ(ChooseColourMode(256, false, nullptr, nullptr), ColourMode::Palette256);
    EXPECT_EQ(ChooseColourMode(16, false, "", nullptr), ColourMode::Sixteen);
    EXPECT_EQ(ChooseColourMode(8, false, nullptr, nullptr), ColourMode::Eight);
    // A terminal with no colours stays Mono whatever COLORTERM claims, and NO_COLOR set to "1"
    // wins over every sign of direct colour.
    EXPECT_EQ(ChooseColourMode(0, false, "truecolor", nullptr), ColourMode::Mono);
    EXPECT_EQ(ChooseColourMode(256, true, "truecolor", "1"), ColourMode::Mono);
    EXPECT_EQ(ChooseColourMode(256, false, nullptr, ""), ColourMode::Palette256);
}

TEST(TtyColour, NearestColours) {
    struct Case {
        uint32_t rgb;
        int c256, c16, c8;
    };
    // The 256-colour results all lie at 16 or above, in the fixed cube and grey ramp, since the
    // first 16 are the terminal's own to define. 0xC0C0C0 becomes 250, the ramp's grey 188, nearer
    // to 192 than the cube's 175 or 215. With 8 colours the bright half is gone, so red drops from
    // 9 to 1.
    const Case cases[] = {
        {0x000000, 16, 0, 0},  {0xFFFFFF, 231, 15, 7}, {0xC0C0C0, 250, 7, 7},
        {0x808080, 244, 8, 7}, {0x000080, 18, 4, 4},   {0x008080, 30, 6, 6},
        {0xFF0000, 196, 9, 1}, {0x808000, 100, 3, 3},  {0xFFFF00, 226, 11, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nearest256(c.rgb), c.c256) << std::hex << c.rgb;
        EXPECT_EQ(NearestAnsi(c.rgb, 16), c.c16) << std::hex << c.rgb;
        EXPECT_EQ(NearestAnsi(c.rgb, 8), c.c8) << std::hex << c.rgb;
    }
}

TEST(TtyColour, AForegroundThatVanishesBecomesBlackOrWhite) {
    // Grey on light grey is one colour in 8: the text turns black; on blue, white.
    EXPECT_EQ(MapColours(ColourMode::Eight, 0x808080, 0xC0C0C0).fg, 0u);
    // Both blues fall on colour 4, so the text becomes 15, white.
    EXPECT_EQ(MapColours(ColourMode::Sixteen, 0x000090, 0x000080).fg, 15u);
    // Both greys fall on 250, so the text becomes 16, the black of the colour cube and not the
    // terminal's own colour 0.
    EXPECT_EQ(MapColours(ColourMode::Palette256, 0xBEBEBE, 0xC0C0C0).fg, 16u);
    // Pixels (an icon's half blocks) keep their nearest colours, alike or not.
    EXPECT_EQ(MapColours(ColourMode::Sixteen, 0xC0C0C0, 0xC0C0C0, false).fg, 7u);
    EXPECT_EQ(MapColours(ColourMode::Eight, 0x008080, 0x000080, false).fg, 6u);
    EXPECT_EQ(MapColours(ColourMode::Direct, 0x123456, 0x654321).fg, 0x123456u);
}

// On 8 and 16 colours the palette is the terminal's: every pair the look uses reads well
// (WCAG's 4.5:1) in each common palette, and what the look tells apart stays apart.
TEST(TtyColour, ThePairsOfTheLookReadWellInEveryCommonPalette) {
    // The formula and the palettes, by figures measured on those terminals: grey on cyan
    // is 1.57:1 in xterm's palette and 1.23:1 on the Linux console.
    EXPECT_NEAR(Contrast(0x000000, 0xFFFFFF), 21.0, 0.01);
    // Ties the order of kPalettes to this test: entry 0 has to be xterm's palette and entry 1 the
    // Linux console's.
    EXPECT_NEAR(Contrast(kPalettes[0].rgb[7], kPalettes[0].rgb[6]), 1.57, 0.01);
    EXPECT_NEAR(Contrast(kPalettes[1].rgb[7], kPalettes[1].rgb[6]), 1.23, 0.01);
    struct Pair {
        const char* what;
        LONG fg, bg;
    };
    const Pair pairs[] = {
        {"active title", SYSCLR_ACTIVETITLETEXT, SYSCLR_ACTIVETITLE},
        {"inactive title", SYSCLR_INACTIVETITLETEXT, SYSCLR_INACTIVETITLE},
        {"menu item", SYSCLR_MENUTEXT, SYSCLR_MENU},
        {"menu selection", SYSCLR_MENUHILITE, SYSCLR_MENUHILITEBGND},
        {"dialog text", SYSCLR_WINDOWTEXT, SYSCLR_DIALOGBACKGROUND},
        {"push button", SYSCLR_WINDOWTEXT, SYSCLR_BUTTONMIDDLE},
        {"focused or default button", SYSCLR_HILITEFOREGROUND, SYSCLR_HILITEBACKGROUND},
        {"pressed button", SYSCLR_HILITEFOREGROUND, SYSCLR_BUTTONDARK},
        {"open system menu button", SYSCLR_BUTTONLIGHT, SYSCLR_BUTTONDARK},
        {"frame line", SYSCLR_WINDOWFRAME, SYSCLR_DIALOGBACKGROUND},
        {"menu outline", SYSCLR_BUTTONDARK, SYSCLR_MENU},
    };
    for (ColourMode mode : {ColourMode::Eight, ColourMode::Sixteen}) {
        const int n = mode == ColourMode::Eight ? 8 : 16;
        for (const Pair& pr : pairs) {
            // The pair is mapped together, because the foreground chosen depends on the background
            // it lands on.
            const PenColours p = MapColours(mode, ResolveColor(pr.fg), ResolveColor(pr.bg));
            // These two must stop the test on failure, since both values index the palettes below.
            ASSERT_LT(p.fg, static_cast<uint32_t>(n)) << pr.what;
            ASSERT_LT(p.bg, static_cast<uint32_t>(n)) << pr.what;
            for (const Palette& pal : kPalettes)
                EXPECT_GE(Contrast(pal.rgb[p.fg], pal.rgb[p.bg]), kReadable)
                    << n << " colours, " << pal.name << ": " << pr.what << " is " << p.fg << " on "
                    << p.bg;
        }
        // What the look tells apart by colour alone.
        auto bg = [&](LONG fg, LONG back) {
            // Takes the text colour too, so that each background is the one its real pair would
            // get.
            return MapColours(mode, ResolveColor(fg), ResolveColor(back)).bg;
        };
        // Compares colour numbers, not contrast: two areas are told apart if they land on
        // different entries.
        EXPECT_NE(bg(SYSCLR_ACTIVETITLETEXT, SYSCLR_ACTIVETITLE),
                  bg(SYSCLR_INACTIVETITLETEXT, SYSCLR_INACTIVETITLE))
            << n;
        EXPECT_NE(bg(SYSCLR_MENUHILITE, SYSCLR_MENUHILITEBGND), bg(SYSCLR_MENUTEXT, SYSCLR_MENU))
            << n;
        EXPECT_NE(bg(SYSCLR_HILITEFOREGROUND, SYSCLR_HILITEBACKGROUND),
                  bg(SYSCLR_WINDOWTEXT, SYSCLR_BUTTONMIDDLE))
            << n;
    }
}

TEST_F(TtyWriter, MonochromeShowsDarkBackgroundsInReverse) {
    Writer w(caps_, ColourMode::Mono, true);
    Screen s;
    s.reset(4, 1);
    // White on dark blue has to come out reversed, while black on light grey below is written
    // plainly.
    s.at(0, 0) = Painted('T', 0xFFFFFF, 0x000080);
    s.at(2, 0) = Painted('d', 0x000000, 0xC0C0C0);
    std::string out;
    w.diff(s, out);
    EXPECT_NE(out.find(caps_.rev + "T"), std::string::npos);
    EXPECT_EQ(out.find(caps_.rev + "d"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[38;"), std::string::npos);
    // Wider than the search before it: this also rules out the colours 30 to 37.
    EXPECT_EQ(out.find("\x1b[3"), std::string::npos);
}

}  // namespace
}  // namespace pm::tty
