/*
 * Checks that the paper is chosen from the locale's sheet size when there is one and otherwise
 * from the territory in the locale names, and that each paper has the right size in points.
 */
#include "platform/graphics/PaperSize.hpp"

#include <gtest/gtest.h>

using graphics::Paper;
using graphics::PaperLocale;

TEST(PaperSize, FollowsTheLocaleSheetThenTheTerritory)
{
    struct Case {
        PaperLocale locale;
        Paper paper;
    };
    // Here Letter takes a 216 x 279 mm sheet or, with no sheet, a US, CA or MX territory. The
    // first name that is not empty is final, so C in LC_ALL hides en_US in LANG, and US without an
    // underscore is no territory.
    const Case cases[] = {
        // The C library's sheet wins when the locale is installed.
        {{216, 279, "", "", "en_US.UTF-8"}, Paper::Letter},
        {{210, 297, "", "", "en_US.UTF-8"}, Paper::A4},
        {{216, 356, "", "", ""}, Paper::A4},
        // Without it, the territory of LC_ALL, else LC_PAPER, else LANG.
        {{{}, {}, "", "", "en_US.UTF-8"}, Paper::Letter},
        {{{}, {}, "", "", "fr_CA.UTF-8@euro"}, Paper::Letter},
        {{{}, {}, "", "", "es_MX"}, Paper::Letter},
        {{{}, {}, "", "", "en_GB.UTF-8"}, Paper::A4},
        {{{}, {}, "", "", "de_DE"}, Paper::A4},
        {{{}, {}, "", "en_US.UTF-8", "de_DE.UTF-8"}, Paper::Letter},
        {{{}, {}, "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, Paper::A4},
        {{{}, {}, "en_CA.UTF-8", "de_DE.UTF-8", ""}, Paper::Letter},
        // No territory at all.
        {{{}, {}, "C", "", "en_US.UTF-8"}, Paper::A4},
        {{{}, {}, "", "", "C.UTF-8"}, Paper::A4},
        {{{}, {}, "", "", ""}, Paper::A4},
        {{{}, {}, "", "", "US"}, Paper::A4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graphics::paperFor(c.locale), c.paper)
            << c.locale.lcAll << "|" << c.locale.lcPaper << "|" << c.locale.lang << " " << c.locale.widthMm.value_or(0)
            << "x" << c.locale.heightMm.value_or(0);
}

TEST(PaperSize, SheetsInPoints)
{
    // A point is 1/72 inch: 210 mm / 25.4 * 72 is 595.276, and 8.5 inches * 72 is 612.
    EXPECT_EQ(graphics::paperSize(Paper::A4), (foundation::Size{595.276, 841.89}));
    EXPECT_EQ(graphics::paperSize(Paper::Letter), (foundation::Size{612, 792}));
}
