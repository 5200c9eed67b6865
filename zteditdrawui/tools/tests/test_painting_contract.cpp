// The painting window's interface towards the application: one window,
// made on first use, borrowing callbacks; the canvas's shared background.

#include <gtest/gtest.h>

#include <string>

#include "zteditdrawui/tools/BrowserDrawDescCallback.h"
#include "zteditdrawui/tools/BrowserJogCallback.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow.h"

TEST(PaintingContract, OneWindowBorrowingItsCallbacks) {
    ZtDrawWindow::delete_window();
    EXPECT_EQ(ZtDrawWindow::inq_curr_window(), nullptr);
    ZtDrawWindow* window = ZtDrawWindow::inq_window();
    EXPECT_EQ(ZtDrawWindow::inq_window(), window);
    int stepped = 0;
    BrowserJogCallback jog([&](int step) { stepped += step; });
    BrowserDrawDescCallback desc([] { return std::string("A-12"); });
    window->set_jog_callback(&jog);
    window->set_draw_desc_callback(&desc);
    window->inq_jog_callback()->jog(-2);
    EXPECT_EQ(stepped, -2);
    EXPECT_EQ(window->inq_draw_desc_callback()->describe(), "A-12");
    // Empty callbacks do nothing and describe nothing.
    BrowserJogCallback({}).jog(3);
    EXPECT_EQ(BrowserDrawDescCallback({}).describe(), "");
    window->service_activated();
    EXPECT_TRUE(window->inq_service_active());
    window->service_deactivated();
    EXPECT_FALSE(window->inq_service_active());
    window->set_jog_callback(nullptr);
    window->set_draw_desc_callback(nullptr);
    ZtDrawWindow::delete_window();
}

TEST(PaintingContract, StaticsKeepWhatTheApplicationHands) {
    ZtDrawWindow::set_fixed_toolkit(true);
    EXPECT_TRUE(ZtDrawWindow::our_toolkit_is_fixed());
    ZtDrawWindow::set_fixed_toolkit(false);
    EXPECT_FALSE(ZtDrawWindow::our_toolkit_is_fixed());
    ZtDrawCanvas::set_background_colour(KRVColour(0.2, 0.4, 0.6));
    EXPECT_EQ(ZtDrawCanvas::inq_background_colour(), KRVColour(0.2, 0.4, 0.6));
    EXPECT_FALSE(ZtDrawCanvas::apply_edits());
}
