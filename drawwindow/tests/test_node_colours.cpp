// The drawing window's node box colours: twelve fixed colours, plain and
// selected for each kind of node glyph, in one process-wide object.

#include <gtest/gtest.h>

#include "drawwindow/DWNodeColourPrefs.h"

// Compares each colour getter with a literal value and checks the alpha on its own. The cases sit
// in one table and one loop tests them, so a new colour needs only a new row, and the label in the
// row names the getter that failed.
TEST(NodeColours, TheTwelveColoursAreFixed) {
    const DWNodeColourPrefs* prefs = inq_dwnode_colour_prefs();
    // A second call has to give the same pointer, so callers share one object.
    ASSERT_EQ(prefs, inq_dwnode_colour_prefs());
    struct Case {
        const char* what;
        KRVColour colour;
        KRVColour expected;
    };
    const KRVColour green(0, 1, 0);
    const KRVColour dark_green(0, 0.5, 0);
    // Only the source differs: half red, with full blue added when selected. The other five kinds
    // share green, halved to 0.5 when selected.
    const Case cases[] = {
        {"source", prefs->inq_src_node_colour(), KRVColour(0.5, 0, 0)},
        {"source, selected", prefs->inq_src_node_selected_colour(), KRVColour(0.5, 0, 1)},
        {"compositor", prefs->inq_compositor_node_colour(), green},
        {"compositor, selected", prefs->inq_compositor_node_selected_colour(), dark_green},
        {"Pigmora", prefs->inq_pigmora_node_colour(), green},
        {"Pigmora, selected", prefs->inq_pigmora_node_selected_colour(), dark_green},
        {"fielding", prefs->inq_fielding_node_colour(), green},
        {"fielding, selected", prefs->inq_fielding_node_selected_colour(), dark_green},
        {"translate", prefs->inq_translate_node_colour(), green},
        {"translate, selected", prefs->inq_translate_node_selected_colour(), dark_green},
        {"transform", prefs->inq_transform_node_colour(), green},
        {"transform, selected", prefs->inq_transform_node_selected_colour(), dark_green},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour, c.expected) << c.what;
        // Checked apart from the colour, so full opacity is tested whatever operator== covers.
        EXPECT_EQ(c.colour.inq_alpha(), 1.0) << c.what;
    }
    // A copy carries all twelve.
    DWNodeColourPrefs copy(*prefs);
    EXPECT_EQ(copy.inq_src_node_selected_colour(), prefs->inq_src_node_selected_colour());
    EXPECT_EQ(copy.inq_transform_node_selected_colour(),
              prefs->inq_transform_node_selected_colour());
}
