/*
 * Files window layouts by slot number and applies them to whichever scene the application has
 * current at the time of the call. Storing refreshes a layout already filed, so its object stays
 * the same; recalling leaves the moving of windows to WindowFrames. Both go through inq_layout,
 * which checks the entry's type.
 */
#include "app/WindowLayoutShotbox.h"

#include "app/OrvaneApp_PBC.h"
#include "app/WindowFrames.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/Vector2.h"

KRV_DEFINE_PERSISTENT(WindowLayoutShotbox, "KRVObject", -1)

namespace {

bool is_valid_slot(int slot) {
    return slot >= -1 && slot <= 9;
}

UIKRVScene* current_ui_scene() {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    return app != nullptr ? app->inq_current_ui_scene() : nullptr;
}

}  // namespace

WindowLayoutShotbox::WindowLayoutShotbox() : m_layouts(true) {}

WindowLayoutShotbox::WindowLayoutShotbox(KRVIStream& is) : KRVObject(is), m_layouts(is) {}

WindowLayoutShotbox::~WindowLayoutShotbox() = default;

void WindowLayoutShotbox::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&m_layouts);
}

// An entry of another type comes back as null, so recall_layout treats its slot as empty.
WindowFrames* WindowLayoutShotbox::inq_layout(int slot) const {
    // A damaged file may file anything under a number.
    return dynamic_cast<WindowFrames*>(m_layouts.find_object_at(slot));
}

void WindowLayoutShotbox::set_layout(int slot, WindowFrames* frames) {
    // The caller has already given frames up, so a refused layout must be deleted here or it would
    // leak.
    if (!is_valid_slot(slot)) {
        delete frames;
        return;
    }
    if (frames == nullptr) {
        m_layouts.remove_object_at(slot);
        return;
    }
    m_layouts.add(slot, frames);
}

int WindowLayoutShotbox::inq_layout_count() const {
    return m_layouts.count();
}

void WindowLayoutShotbox::store_layout(int slot) {
    UIKRVScene* ui_scene = current_ui_scene();
    if (ui_scene == nullptr || !is_valid_slot(slot)) {
        return;
    }
    if (WindowFrames* frames = inq_layout(slot)) {
        frames->capture(ui_scene);
    } else {
        m_layouts.add(slot, new WindowFrames(ui_scene));
    }
}

void WindowLayoutShotbox::recall_layout(int slot) {
    UIKRVScene* ui_scene = current_ui_scene();
    if (ui_scene == nullptr || !is_valid_slot(slot)) {
        return;
    }
    if (const WindowFrames* frames = inq_layout(slot)) {
        // After the range check only -1 and 0 pass this test; an empty slot 5 falls through.
        frames->apply(ui_scene);
    } else if (slot <= 0) {
        WindowFrames::apply_default_arrangement(ui_scene);
    }
}

KRVRectangle WindowLayoutShotbox::inq_main_frame_rect() const {
    if (const WindowFrames* frames = inq_layout(-1)) {
        return frames->inq_main_frame_rect();
    }
    // One unit wide, a width WindowFrames::apply would take as no main frame stored.
    return KRVRectangle(Vector2(0, 0), Vector2(1, 1));
}
