// The drawing-window holder as it stands: no drawing window exists, so
// every "when the drawing window is open" path is skipped, and the current
// frame is passed on.

#include <gtest/gtest.h>

#include "drawwindow/SwatchManager.h"

TEST(SwatchManager, HasNoDrawingWindowYetAndKeepsTheCurrentFrame) {
    SwatchManager holder(nullptr);
    EXPECT_EQ(holder.inq_window(), nullptr);
    EXPECT_EQ(holder.inq_drawing_window(), nullptr);
    EXPECT_EQ(holder.inq_window(), nullptr);
    holder.set_current_frame(12);
    EXPECT_EQ(holder.inq_current_frame(), 12);
}
