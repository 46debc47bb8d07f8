#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <set>

#include "screen/Cp437.h"

namespace vosk {
namespace {

struct Known {
    std::uint8_t code;
    char32_t unicode;
    const char* what;
};

TEST(Cp437, KnownGlyphs) {
    // clang-format off
    const Known cases[] = {
        {0x10, 0x25BA, "menu marker"}, {0xB0, 0x2591, "light shade"}, {0xB1, 0x2592, "medium shade"},
        {0xC9, 0x2554, "double top-left"}, {0xD5, 0x2552, "single/double top-left"},
        {0xB8, 0x2555, "single/double top-right"}, {0xD4, 0x2558, "single/double bottom-left"},
        {0xBE, 0x255B, "single/double bottom-right"}, {0xC7, 0x255F, "double/single tee"},
        {0xDF, 0x2580, "upper half block"}, {0xC4, 0x2500, "single line"}, {0xCD, 0x2550, "double line"},
        {0x7F, 0x2302, "house"}, {0x1B, 0x2190, "left arrow"}, {0x12, 0x2195, "up-down arrow"},
        {0x1A, 0x2192, "right arrow"}, {0x41, U'A', "ASCII"}, {0x82, 0x00E9, "e acute"},
        {0xE1, 0x00DF, "sharp s"}, {0xFF, 0x00A0, "no-break space"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << c.what << " 0x" << std::hex << int(c.code);
}

// Every code must come out as one printable, single-width character: a
// control code or a wide glyph would shift the rest of the row on a terminal.
TEST(Cp437, EveryCodeIsPrintableSingleWidthAndDistinct) {
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    std::set<char32_t> seen;
    for (int c = 0; c < 256; ++c) {
        char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(c));
        EXPECT_TRUE(std::iswprint(static_cast<wint_t>(u))) << "code " << c;
        EXPECT_EQ(::wcwidth(static_cast<wchar_t>(u)), 1) << "code " << c;
        if (c != 0) {
            EXPECT_TRUE(seen.insert(u).second) << "code " << c << " repeats U+" << std::hex << int(u);
        }
    }
    std::setlocale(LC_ALL, "C");
}

TEST(Cp437, FallbackIsPrintableAsciiAndUsesLineDrawingWhereItCan) {
    for (int c = 0; c < 256; ++c) {
        Cp437Fallback f = Cp437FallbackFor(static_cast<std::uint8_t>(c));
        EXPECT_GE(f.ascii, 0x20) << "code " << c;
        EXPECT_LT(f.ascii, 0x7F) << "code " << c;
    }
    struct Case {
        std::uint8_t code;
        char acs;
    };
    // clang-format off
    const Case cases[] = {
        {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'},               // shades: checker board
        {0xC9, 'l'}, {0xDA, 'l'}, {0xD5, 'l'},               // every top-left corner: single
        {0xBB, 'k'}, {0xB8, 'k'}, {0xC8, 'm'}, {0xD4, 'm'},
        {0xBC, 'j'}, {0xBE, 'j'}, {0xCD, 'q'}, {0xC4, 'q'}, {0xBA, 'x'}, {0xB3, 'x'},
        {0xC7, 't'}, {0xB6, 'u'}, {0xCE, 'n'},
        {0x10, '+'},                                          // ► right arrow
        {0x41, 0}, {0x82, 0},                                 // letters stay letters
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(Cp437FallbackFor(c.code).acs, c.acs) << "code 0x" << std::hex << int(c.code);
    EXPECT_EQ(Cp437FallbackFor(0x82).ascii, 'e');
    EXPECT_EQ(Cp437FallbackFor(0x41).ascii, 'A');
}

TEST(Cp437, TypedCharactersMapBackButNeverToControlCodes) {
    for (int c = 0x20; c < 0x100; ++c) {
        if (c == 0x7F) continue;
        auto back = Cp437FromUnicode(Cp437ToUnicode(static_cast<std::uint8_t>(c)));
        ASSERT_TRUE(back.has_value()) << "code " << c;
        EXPECT_EQ(*back, c);
    }
    EXPECT_FALSE(Cp437FromUnicode(0x263A).has_value());  // ☺ is the glyph of Ctrl-A
    EXPECT_FALSE(Cp437FromUnicode(0x2302).has_value());  // ⌂ is the glyph of DEL
    EXPECT_FALSE(Cp437FromUnicode(0x20AC).has_value());  // € has no CP437 code
    EXPECT_FALSE(Cp437FromUnicode(0x01).has_value());
}

}  // namespace
}  // namespace vosk
