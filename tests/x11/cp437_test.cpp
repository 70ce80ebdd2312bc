/*
 * Checks the code page 437 conversions against fixed pairs, then by round trip from 0x20 to 0xFF,
 * and last on whole strings turned into UTF-8 and Latin-1.
 */
#include "pm/drivers/common/cp437.h"

#include <gtest/gtest.h>

namespace pm {
namespace {

TEST(Cp437, KnownCharactersConvertBothWays) {
    struct Case {
        uint8_t cp437;
        char32_t unicode;
    };
    const Case cases[] = {{'A', U'A'},  {0x80, U'Ç'}, {0x81, U'ü'}, {0x9B, U'¢'},  {0x9E, U'₧'},
                          {0xB3, U'│'}, {0xC4, U'─'}, {0xDB, U'█'}, {0xE1, U'ß'},  {0xE6, U'µ'},
                          {0xF8, U'°'}, {0xFD, U'²'}, {0xFE, U'■'}, {0xFF, 0x00A0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Cp437ToUnicode(c.cp437), c.unicode) << int(c.cp437);
        EXPECT_EQ(UnicodeToCp437(c.unicode), c.cp437) << int(c.cp437);
    }
}

TEST(Cp437, EveryUpperCharacterIsDistinctAndRoundTrips) {
    // Two bytes sharing one character would fail here, since the way back can give only one of
    // them. The counter is an int because a uint8_t would wrap before 0x100.
    for (int ch = 0x20; ch < 0x100; ++ch)
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(ch))), ch) << ch;
    EXPECT_EQ(UnicodeToCp437(U'€'), 0);  // not in the code page
}

TEST(Cp437, TextsBecomeUtf8AndLatin1) {
    const char text[] = "Z\x81rich 5\xF8 \xB3";
    EXPECT_EQ(Cp437ToUtf8(text, static_cast<int>(sizeof(text) - 1)), "Zürich 5° │");
    // Latin-1 has ü and ° but no box-drawing line, so 0xB3 becomes a question mark.
    EXPECT_EQ(Cp437ToLatin1(text, static_cast<int>(sizeof(text) - 1)), "Z\xFCrich 5\xB0 ?");
    EXPECT_EQ(Cp437ToUtf8(text, 0), "");
}

}  // namespace
}  // namespace pm
