#pragma once
// WindowFrames: where one scene's windows were, and whether each was shown,
// with the main frame's place: one stored window layout.
//
// Frames are panelkit's: KRVRectangles with y upward, measured from the
// bottom-left corner of the main frame's client area (the MDI area). So the
// default arrangement (apply_default_arrangement) puts the scene graph top
// left, the node panel top middle, the drawing window bottom left and the
// exposure sheet on the right half. The main-frame rectangle is the main
// window's own area (without the window manager's border) on the screen,
// also y upward from the screen's bottom-left corner.
//
// Seven frame and flag pairs are kept: the drawing window, the exposure
// sheet, the inspector, the scene graph, the node panel, the cover sheet,
// and a seventh that nothing captures or applies.
//
// Stream form: seven pairs, each the frame (embedded) and the flag as an
// int (1 shown, 0 not), then the main-frame rectangle (embedded). Streams
// of older programs lack pairs 6 (before 113) and 7 (before 120) and the
// main frame (before 149); their flags read false and the main frame keeps
// its default, an empty rectangle.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"

class UIKRVScene;

class WindowFrames : public KRVObject {
  public:
    // The pairs, in stream order.
    enum Pair {
        drawing_window = 0,
        xsheet_window,
        inspector_window,
        graph_window,
        node_panel,
        cover_sheet_window,
        spare,
        pair_count
    };

    WindowFrames() = default;
    // Captures ui_scene's windows (see capture).
    explicit WindowFrames(UIKRVScene* ui_scene);
    WindowFrames(const WindowFrames&) = default;
    WindowFrames& operator=(const WindowFrames&) = default;
    explicit WindowFrames(KRVIStream& is);
    ~WindowFrames() override;

    KRV_DECLARE_PERSISTENT(WindowFrames)
    void storer(KRVOStream& os) override;
    KRVObject* clone() const override;

    // Takes the frame and shown state of each of the scene's windows: the
    // exposure sheet, the scene graph, the drawing window (only while it is
    // open), the node panel and the cover-sheet window (both made when
    // missing) and the inspector. A window that does not exist keeps its
    // frame and gets the flag false. Then the main frame's exact place.
    void capture(UIKRVScene* ui_scene);
    // Moves the main frame to its rectangle, then puts each of those
    // windows at its frame and shows or hides it by its flag. The main
    // frame goes first because the windows' frames are measured from the
    // bottom of its client area. A main-frame rectangle 2 units wide or
    // less (none stored, as in a layout of an older program) leaves the
    // main frame where it is.
    void apply(UIKRVScene* ui_scene) const;
    // The standard arrangement of ui_scene's windows over the main frame's
    // client area (W x H): the exposure sheet on the right half at full
    // height, the scene graph (0.35 W) and the node panel (0.15 W) along the
    // top half of the left side, the drawing window (when open) below them.
    // A node panel whose tabs need more than 0.15 W takes their width (up to
    // 0.35 W), the left side widening with it and the exposure sheet
    // narrowing.
    // The inspector, the cover sheet and the main frame are left alone.
    static void apply_default_arrangement(UIKRVScene* ui_scene);

    const KRVRectangle& inq_frame(int pair) const { return m_frames[pair]; }
    bool inq_flag(int pair) const { return m_flags[pair]; }
    void set_frame(int pair, const KRVRectangle& frame, bool shown) {
        m_frames[pair] = frame;
        m_flags[pair] = shown;
    }
    const KRVRectangle& inq_main_frame_rect() const { return m_main_frame; }
    void set_main_frame_rect(const KRVRectangle& rect) { m_main_frame = rect; }

  private:
    KRVRectangle m_frames[pair_count];
    bool m_flags[pair_count] = {};
    KRVRectangle m_main_frame;
};
