/*
 * Connects the cover sheet's values with the pages that show them. The constructor builds the
 * frame and its property sheet, links the pages to this window, then fills them. Edits arrive
 * through the setters inherited from CoverSheetWindow_PBC, and the refresh overrides here carry
 * the stored values back to the pages. Camera settings and lengths are written into the camera
 * page's shared Values record and shown by values_changed, while approvals, texts and stamps go
 * through setters of their own pages. The pages are reached through the frame, so the frame must
 * exist before any refresh runs.
 */
#include "app/coversheet/CoverSheetWindow_qt.h"

#include "app/UIKRVScene.h"
#include "app/coversheet/CoverSheetFrame_qt.h"
#include "app/coversheet/MFC_CoverSheet_Approval_qt.h"
#include "app/coversheet/MFC_CoverSheet_Camera_qt.h"
#include "app/coversheet/MFC_CoverSheet_Personal_qt.h"
#include "app/coversheet/MFC_CoverSheet_Prod_qt.h"
#include "app/coversheet/MFC_CoverSheet_Special_qt.h"
#include "app/coversheet/MFC_CoverSheet_qt.h"
#include "coversheet/CoverSheet.h"
#include "platform/panelkit/KRVWindowStyle.h"

namespace {

// A stamp never made shows nothing rather than a lone separator.
KRVString stamp_text(const KRVDateAndTime& time) {
    const KRVString date = time.inq_date_string(2);
    const KRVString clock = time.inq_time_string(1);
    // Both parts must be null for an empty result; if only one is missing, the separator still
    // appears beside the other.
    if (date.is_null() && clock.is_null()) {
        return KRVString();
    }
    return date + " , " + clock;
}

}  // namespace

CoverSheetWindow::CoverSheetWindow(CoverSheet* cover_sheet, UIKRVScene* ui_scene)
    : CoverSheetWindow_PBC(cover_sheet, ui_scene), m_frame(new CoverSheetFrame) {
    // A fixed page layout: no sizing border and no maximise box.
    m_frame->Create(
        this, "Cover Sheet",
        krv_ws_child | (krv_ws_overlappedwindow & ~krv_ws_thickframe & ~krv_ws_maximizebox),
        KRVRectangle());
    // The approval and camera pages drop edits while their window is null, so this link has to be
    // made before the user can change anything there.
    inq_property_sheet()->set_window(this);
    // Refreshing calls functions that are pure virtual in the base class, so it has to wait for
    // this constructor's body, when the overrides are in force and the pages exist.
    attach_cover_sheet(cover_sheet);
}

CoverSheetWindow::~CoverSheetWindow() {
    // The pages must not call a window that is going.
    if (MFC_CoverSheet* sheet = inq_property_sheet()) {
        sheet->set_window(nullptr);
    }
}

// Null only while there is no frame. The destructor tests for that; the refreshes use the result
// directly and so rely on the constructor having made the frame.
MFC_CoverSheet* CoverSheetWindow::inq_property_sheet() const {
    return m_frame != nullptr ? m_frame->inq_property_sheet() : nullptr;
}

MFC_CoverSheet_Camera* CoverSheetWindow::camera_page() const {
    return inq_property_sheet()->inq_camera_page();
}

void CoverSheetWindow::became_main() {
    KRVWindow::became_main();
    if (inq_ui_scene() != nullptr) {
        inq_ui_scene()->become_main();
    }
}

void CoverSheetWindow::approval_changed(int index) {
    inq_property_sheet()->inq_approval_page()->set_approval_values(
        index, inq_cover_sheet()->inq_approval(index));
}

// Indexes 0 to 4 belong to the production page and one fixed index to the special page; any other
// index, even a negative one, is handed to the personal page unchanged.
void CoverSheetWindow::string_changed(int index) {
    const KRVString text = inq_cover_sheet()->inq_string(index);
    MFC_CoverSheet* sheet = inq_property_sheet();
    if (index >= 0 && index <= 4) {
        sheet->inq_prod_page()->set_text_value(index, text);
    } else if (index == MFC_CoverSheet_Special::text_index) {
        sheet->inq_special_page()->set_text_value(text);
    } else {
        sheet->inq_personal_page()->set_text_value(index, text);
    }
}

// Rewrites all four texts in place, because the active length depends on the other three: a total
// of 100 frames with trims of 10 and 5 leaves 85 active.
void CoverSheetWindow::lengths_changed() {
    MFC_CoverSheet_Camera::Values& values = camera_page()->inq_values();
    length_texts(values.start_trim, values.active_length, values.end_trim, values.total_length);
    camera_page()->values_changed();
}

// Moves the units choice only. The length texts keep their old units until lengths_changed formats
// them again.
void CoverSheetWindow::length_units_changed() {
    camera_page()->inq_values().units = inq_cover_sheet()->inq_length_units();
    camera_page()->values_changed();
}

void CoverSheetWindow::scene_stamp_changed() {
    inq_property_sheet()->inq_prod_page()->set_scene_stamp(
        inq_cover_sheet()->inq_scene_stamp_user(),
        stamp_text(inq_cover_sheet()->inq_scene_stamp_time()));
}

void CoverSheetWindow::cover_sheet_stamp_changed() {
    inq_property_sheet()->inq_prod_page()->set_cover_stamp(
        inq_cover_sheet()->inq_coversheet_stamp_user(),
        stamp_text(inq_cover_sheet()->inq_coversheet_stamp_time()));
}

// Copies the rate alone. Lengths in seconds depend on it too (100 frames read 4.166667 at 24 fps
// but 4.000000 at 25), and their texts are rewritten by lengths_changed.
void CoverSheetWindow::frame_rate_changed() {
    camera_page()->inq_values().frame_rate = inq_cover_sheet()->inq_frame_rate();
    camera_page()->values_changed();
}

void CoverSheetWindow::field_size_changed() {
    camera_page()->inq_values().field_size = inq_cover_sheet()->inq_field_size();
    camera_page()->values_changed();
}

void CoverSheetWindow::field_chart_type_changed() {
    camera_page()->inq_values().chart_type =
        static_cast<int>(inq_cover_sheet()->inq_field_chart_type());
    camera_page()->values_changed();
}

void CoverSheetWindow::field_chart_style_changed() {
    camera_page()->inq_values().chart_style =
        static_cast<int>(inq_cover_sheet()->inq_field_chart_style());
    camera_page()->values_changed();
}

void CoverSheetWindow::field_chart_ratio_changed() {
    camera_page()->inq_values().chart_ratio = inq_cover_sheet()->inq_field_chart_ratio();
    camera_page()->values_changed();
}

// Type and ratio are copied together before the page is shown, since the type decides whether the
// ratio field can be edited.
void CoverSheetWindow::camera_changed() {
    MFC_CoverSheet_Camera::Values& values = camera_page()->inq_values();
    values.camera_type = static_cast<int>(inq_cover_sheet()->inq_camera_type());
    values.aspect_ratio = inq_cover_sheet()->inq_aspect_ratio();
    camera_page()->values_changed();
}

void CoverSheetWindow::unit_offset_changed() {
    camera_page()->inq_values().unit_offset = inq_cover_sheet()->inq_unit_offset();
    camera_page()->values_changed();
}
