#pragma once
// Shared by the tests of the node editors: a scene whose
// output shows one edited node over a 100 x 100 box, the undo label, and a
// transform tool driven by mouse events.

#include <memory>

#include "drawwindow/DWToolkit.h"
#include "drawwindow/DWTransformTool.h"
#include "drawwindow/DWUIDLLInitialiser.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"

inline void register_dw_editors() {
    static const DWUIDLLInitialiser initialiser;
    (void)initialiser;
}

// Every numeric track of node's column gets a key at frame 1.
inline void key_all_tracks(DWNode* node) {
    std::unique_ptr<KRVLinkedList> tracks(node->inq_column()->inq_deep_sub_column_list());
    for (KRVObject* obj : *tracks) {
        if (auto* track = dynamic_cast<NumericSubColumn*>(obj)) {
            track->make_key(1);
        }
    }
}

// output <- N <- source; the camera keeps feeding the output too. With
// keyed, each of N's tracks holds a key at frame 1 (else the first write
// there makes one).
template <class N>
struct EditedScene {
    explicit EditedScene(bool keyed = true) : s(false) {
        register_dw_editors();
        source = add_dw_node<BoxSource>(s.graph);
        node = add_dw_node<N>(s.graph);
        connect(s.graph, source, node);
        connect(s.graph, node, s.output);
        if (keyed) {
            key_all_tracks(node);
        }
        refresh_sheet();
        s.open();
    }

    void refresh_sheet() {
        if (DisplayXSheet* sheet = s.ui->inq_display_xsheet()) {
            sheet->update_display_columns();
        }
    }
    Glyph* glyph() const { return s.frames()->lookup_node(node); }
    GlyphInstance instance() const { return s.instance_of({node}); }
    KRVString undo_label() const {
        KRVString label;
        if (!s.ui->can_undo(&label)) {
            return KRVString("<none>");
        }
        return label;
    }

    DWScene s;
    BoxSource* source = nullptr;
    N* node = nullptr;
};

// A transform tool on the scene's camera aimed at instance's glyph.
struct EditToolRig {
    EditToolRig(CameraGlyph* camera, GlyphInstance instance, bool rotate) : toolkit(camera) {
        instance.select(1);
        tool = std::make_unique<DWTransformTool>(&toolkit, rotate);
        tool->do_tool_selected();
    }
    Vector2 centre() const { return tool->inq_centre(); }
    void event(KRVMouseEvent::Kind kind, const Vector2& p) {
        KRVMouseEvent e(kind, p, 0);
        if (kind == KRVMouseEvent::MouseDown) {
            tool->do_mouse_down(&e);
        } else if (kind == KRVMouseEvent::MouseDragged) {
            tool->do_mouse_dragged(&e);
        } else {
            tool->do_mouse_up(&e);
        }
    }
    void press(const Vector2& p) {
        event(KRVMouseEvent::MouseDown, p);
        // The first move only prepares the drag.
        event(KRVMouseEvent::MouseDragged, p);
    }
    void move(const Vector2& p) { event(KRVMouseEvent::MouseDragged, p); }
    void release(const Vector2& p) { event(KRVMouseEvent::MouseUp, p); }

    DWToolkit toolkit;
    std::unique_ptr<DWTransformTool> tool;
};

// A drag of instance's glyph by local (in the glyph's drawing space) as
// the select tool makes it: live steps, then the release.
inline Matrix44 canvas_drag_of(const GlyphInstance& instance, const Matrix44& local) {
    const Matrix44 to_canvas = instance.inq_transform();
    return to_canvas * local * to_canvas.inverse();
}
