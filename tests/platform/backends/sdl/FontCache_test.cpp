// Fonts as an installed app finds them: its bundle carries no font file, and a font named
// by bundle path is the installed font of that PostScript name.
#include "platform/backends/sdl/FontCache.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/services/ResourceBundle.h"
#include "support/TempFolder.h"

namespace {

std::string Face(TTF_Font* font) {
    if (!font) return "none";
    return std::string(TTF_FontFaceFamilyName(font)) + " " + TTF_FontFaceStyleName(font);
}

TEST(FontCacheTest, ABundleWithoutTheFontUsesTheInstalledOneOfThatName) {
    support::TempFolder folder;
    const services::ResourceBundle bundle(folder.path());
    backends::FontCache fonts(&bundle);
    // Asked for without bold: only the name can have brought the bold cut.
    EXPECT_EQ(Face(fonts.Get("fonts/ComicNeue-Bold", 20, false)), "Comic Neue Bold");
    EXPECT_EQ(Face(fonts.Get("fonts/ComicNeue-Regular", 20, false)), "Comic Neue Regular");
    // A name no installed font has: the default of the weight asked for.
    EXPECT_EQ(Face(fonts.Get("fonts/NoSuchFont", 20, false)), "Comic Neue Regular");
    EXPECT_EQ(Face(fonts.Get("fonts/NoSuchFont", 20, true)), "Comic Neue Bold");
}

// Characters Comic Neue lacks come from Debian's Noto font of their script, in the weight
// asked for, and a Han character in the forms of the language it is written in.
TEST(FontCacheTest, ACharacterTheFontLacksComesFromTheNotoFontOfItsScript) {
    backends::FontCache fonts(nullptr);
    const struct {
        char32_t character;
        const char* language;
        bool bold;
        const char* face;
    } cases[] = {
        {U'\u0645', "", false, "Noto Sans Arabic Regular"},
        {U'\u0645', "", true, "Noto Sans Arabic Bold"},
        {U'\u0915', "", false, "Noto Sans Devanagari Regular"},
        {U'\u76F4', "zh-cn", false, "Noto Sans CJK SC Regular"},
        {U'\u76F4', "ja", false, "Noto Sans CJK JP Regular"},
        {U'\u3042', "ja", true, "Noto Sans CJK JP Bold"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Face(fonts.Covering(c.character, c.language, 20, c.bold)), c.face) << c.face;
    // No installed font draws a private-use character: none rather than a box.
    EXPECT_EQ(fonts.Covering(U'\uE000', "", 20, false), nullptr);
}

}  // namespace
