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

}  // namespace
