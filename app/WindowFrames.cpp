#include "app/WindowFrames.h"

#include <algorithm>

#include "app/OrvaneApp_PBC.h"
#include "app/UIKRVScene.h"
#include "app/coversheet/CoverSheetWindow_qt.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/panelkit/InspectorWindow_PBC.h"
#include "xsheet/ui/XSheetWindow_qt.h"

KRV_DEFINE_PERSISTENT(WindowFrames, "KRVObject", 149)

namespace {

// The stream versions that brought the cover-sheet pair, the seventh pair
// and the main frame.
constexpr int cover_sheet_version = 113;
constexpr int spare_pair_version = 120;
constexpr int main_frame_version = 149;

// The scene's drawing window while it is open. A layout never opens it: a
// closed one keeps its stored frame for the next time it is open.
KRVWindow_PBC* open_drawing_window(UIKRVScene* ui_scene) {
    SwatchManager* swatches = ui_scene != nullptr ? ui_scene->inq_swatch_manager() : nullptr;
    return swatches != nullptr ? swatches->inq_window() : nullptr;
}

// The windows of the list in capture order, each with its pair; null for a
// window that does not exist. The node panel and the cover-sheet window are
// made when missing.
struct Slot {
    WindowFrames::Pair pair;
    KRVWindow_PBC* window;
};

void collect_windows(UIKRVScene* ui_scene, Slot (&slots)[6]) {
    slots[0] = {WindowFrames::xsheet_window, ui_scene->inq_xsheet_window()};
    slots[1] = {WindowFrames::graph_window, ui_scene->inq_graph_window()};
    slots[2] = {WindowFrames::drawing_window, open_drawing_window(ui_scene)};
    slots[3] = {WindowFrames::node_panel, RepositoryWindow::inq_repository_window()};
    slots[4] = {WindowFrames::inspector_window, InspectorWindow_PBC::inq_inspector_window()};
    slots[5] = {WindowFrames::cover_sheet_window, ui_scene->inq_cover_sheet_window()};
}

void read_pair(KRVIStream& is, KRVRectangle& frame, bool& flag) {
    frame = KRVRectangle(is);
    int shown = 0;
    is >> shown;
    flag = shown != 0;
}

void place(KRVWindow_PBC* window, const KRVRectangle& frame) {
    window->set_frame_and_display(frame, true);
    window->order_to_front();
}

}  // namespace

WindowFrames::WindowFrames(UIKRVScene* ui_scene) {
    capture(ui_scene);
}

WindowFrames::WindowFrames(KRVIStream& is) : KRVObject(is) {
    const int version = is.inq_version();
    // Pairs 1 and 2 were always written as ints, 3 to 7 by the older
    // programs as bools; krvlib writes and reads a bool as an int, so one
    // read serves them all.
    int pairs = cover_sheet_window;
    if (version >= cover_sheet_version) {
        pairs = spare;
    }
    if (version >= spare_pair_version) {
        pairs = pair_count;
    }
    for (int i = 0; i < pairs; ++i) {
        read_pair(is, m_frames[i], m_flags[i]);
    }
    if (version >= main_frame_version) {
        m_main_frame = KRVRectangle(is);
    }
}

WindowFrames::~WindowFrames() = default;

void WindowFrames::storer(KRVOStream& os) {
    KRVObject::storer(os);
    for (int i = 0; i < pair_count; ++i) {
        os.insert_without_class_hdr(&m_frames[i]);
        os << (m_flags[i] ? 1 : 0);
    }
    os.insert_without_class_hdr(&m_main_frame);
}

KRVObject* WindowFrames::clone() const {
    return new WindowFrames(*this);
}

void WindowFrames::capture(UIKRVScene* ui_scene) {
    if (ui_scene == nullptr) {
        return;
    }
    Slot slots[6];
    collect_windows(ui_scene, slots);
    for (const Slot& slot : slots) {
        if (slot.window != nullptr) {
            m_frames[slot.pair] = slot.window->inq_frame();
            m_flags[slot.pair] = slot.window->inq_is_visible();
        } else {
            m_flags[slot.pair] = false;
        }
    }
    m_flags[spare] = false;
    // The exact place: a layout stored and applied again leaves the main
    // frame where it was.
    if (OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app()) {
        m_main_frame = app->inq_main_frame_place();
    }
}

void WindowFrames::apply(UIKRVScene* ui_scene) const {
    if (ui_scene == nullptr) {
        return;
    }
    // The main frame goes first: the windows' frames are measured from the
    // bottom of its client area, so they land right only once it has its
    // size. A layout without a main frame (an older program's) would
    // otherwise shrink the main window to nothing.
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    if (app != nullptr && m_main_frame.inq_width() > 2.0) {
        app->move_main_frame(m_main_frame);
    }
    Slot slots[6];
    collect_windows(ui_scene, slots);
    for (const Slot& slot : slots) {
        if (slot.window == nullptr) {
            continue;
        }
        slot.window->set_frame_and_display(m_frames[slot.pair], true);
        if (m_flags[slot.pair]) {
            slot.window->order_to_front();
        } else {
            slot.window->order_out();
        }
    }
}

void WindowFrames::apply_default_arrangement(UIKRVScene* ui_scene) {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    if (ui_scene == nullptr || app == nullptr) {
        return;
    }
    // The client area as 1000 by 800 units.
    const Vector2 area = app->inq_client_area_size();
    const double u = area.x * 0.001;
    const double v = area.y * 0.00125;
    // The node panel takes the width its tabs need (at most 350 units): at
    // 150 its last tabs, "Image" among them, would hide behind arrows. The
    // left side widens with it, the exposure sheet giving up the width.
    RepositoryWindow* panel = RepositoryWindow::inq_repository_window();
    const double panel_width =
        std::clamp(static_cast<double>(panel->inq_width_for_tabs()), 150 * u, 350 * u);
    const double left = 350 * u + panel_width;
    if (XSheetWindow* xsheet = ui_scene->inq_xsheet_window()) {
        place(xsheet, KRVRectangle(Vector2(left, 0), 1000 * u - left, 800 * v));
    }
    if (SceneGraphWindow* graph = ui_scene->inq_graph_window()) {
        place(graph, KRVRectangle(Vector2(0, 400 * v), 350 * u, 400 * v));
    }
    if (KRVWindow_PBC* drawing = open_drawing_window(ui_scene)) {
        place(drawing, KRVRectangle(Vector2(0, 0), left, 400 * v));
    }
    place(panel, KRVRectangle(Vector2(350 * u, 400 * v), panel_width, 400 * v));
    panel->arrange_nodes();
}
