// The exposure sheet's cell font: the text inset, the border added to a
// measured width, and the one-entry cache.

#include <gtest/gtest.h>

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/ui/XSheetFont.h"

TEST(XSheetFont, WidthsCarryTheBorderAndTheLastOneIsKept) {
    XSheetFont font(KRVFont::SansSerif, 10);
    GraphicCanvas_PBC first;
    GraphicCanvas_PBC second;
    EXPECT_EQ(font.inq_draw_start(), Vector2(4.0, 4.0));
    EXPECT_FLOAT_EQ(font.inq_string_width(KRVString(), &first), 10.0F);
    const float wide = font.inq_string_width(KRVString("Background"), &first);
    EXPECT_FLOAT_EQ(wide,
                    static_cast<float>(font.inq_font().inq_string_width("Background") + 10.0));
    EXPECT_FLOAT_EQ(font.inq_string_width(KRVString("Background"), &second), wide);
    EXPECT_LT(font.inq_string_width(KRVString("Bg"), &second), wide);
    EXPECT_GT(font.inq_height(&first), 0.0);
}
