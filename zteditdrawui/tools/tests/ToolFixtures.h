#pragma once
// A painting canvas of 400 x 300 screen pixels showing one drawing of the
// store, with a painting toolkit, for driving the tools with synthetic
// events through the canvas (events are given in screen pixels and carry
// the canvas point the view shows there).
#include <memory>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

// Tools and toolkit on one canvas. The toolkit is made by the caller's
// type (tests put recording tools into it).
template <class Toolkit = ZtDrawToolkit>
struct ToolStage {
    ChangeMngr undo{20};
    ZtDrawCanvas canvas;
    Toolkit toolkit;
    DisplayDraw* dd = nullptr;
    int id = -1;

    ToolStage() {
        tools_qt_app();
        canvas.resized(Vector2(400, 300));
        toolkit.set_canvas(&canvas);
        toolkit.serve_canvas(&canvas);
    }
    ~ToolStage() {
        toolkit.serve_canvas(nullptr);
        toolkit.set_canvas(nullptr);
    }

    // Shows a w x h drawing (lines where line(x, y)), fitted to the view.
    void show(int w, int h, const std::function<bool(int, int)>& line, bool fit_exactly = true) {
        id = store_drawing(w, h, 120.0, Vector2(0, 0), line, &undo);
        dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
        canvas.add_graphic(dd);
        canvas.zoom_rect_to_win(dd->inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT,
                                fit_exactly);
    }

    // The drawing's graphic on the canvas now. A tool that grows the drawing
    // takes dd off, for the window to show the grown drawing at its next
    // update; the stage shows it then.
    DisplayDraw* shown() {
        DisplayDraw* now = canvas.inq_displaydraw();
        if (now == nullptr) {
            now = new DisplayDraw(id, KRVRectangle(), nullptr, false);
            canvas.add_graphic(now);
        }
        dd = now;
        return now;
    }
    // The canvas point at the middle of a drawing pixel, and its screen point.
    Vector2 pixel_point(int x, int y) {
        const DisplayDraw* d = shown();
        return (d->draw2canvas(IntVector2(x, y)) + d->draw2canvas(IntVector2(x + 1, y + 1))) / 2.0;
    }
    Vector2 pixel_screen(int x, int y) { return canvas.canvas2screen(pixel_point(x, y)); }

    KRVMouseEvent event(KRVMouseEvent::Kind kind, const Vector2& screen, int modifiers = 0,
                        int button = KRVMouseEvent::LeftButton) {
        KRVMouseEvent e(kind, canvas.screen2canvas(screen), modifiers, 1, button, &canvas);
        e.set_screen_location(screen);
        return e;
    }
    void down(const Vector2& s, int mods = 0, int button = 0) {
        const KRVMouseEvent e = event(KRVMouseEvent::MouseDown, s, mods, button);
        canvas.mouse_down(&e);
    }
    void drag(const Vector2& s, int mods = 0, int button = 0) {
        const KRVMouseEvent e = event(KRVMouseEvent::MouseDragged, s, mods, button);
        canvas.mouse_dragged(&e);
    }
    void up(const Vector2& s, int mods = 0, int button = 0) {
        const KRVMouseEvent e = event(KRVMouseEvent::MouseUp, s, mods, button);
        canvas.mouse_up(&e);
    }
    // A press, one drag event per point, and the release at the last one.
    void stroke(std::initializer_list<Vector2> screens, int mods = 0, int button = 0) {
        const Vector2* p = screens.begin();
        down(*p, mods, button);
        for (const Vector2& s : screens) {
            drag(s, mods, button);
        }
        up(*(screens.end() - 1), mods, button);
    }
    void modifiers(int mods) {
        const KRVKeyEvent e(0, mods);
        canvas.modifiers_changed(&e);
    }
    bool key(int code, int mods = 0) {
        const KRVKeyEvent e(code, mods);
        return canvas.key_down(&e);
    }
    bool key_up(int code) {
        const KRVKeyEvent e(code, 0);
        return canvas.key_up(&e);
    }
};
