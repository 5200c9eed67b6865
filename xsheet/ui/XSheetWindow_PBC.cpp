#include "xsheet/ui/XSheetWindow_PBC.h"

#include "app/UIKRVScene.h"

XSheetWindow_PBC::XSheetWindow_PBC(UIKRVScene* ui_scene) : m_ui_scene(ui_scene) {}

XSheetWindow_PBC::~XSheetWindow_PBC() = default;

void XSheetWindow_PBC::install_xsheet(XSheet* xsheet) {
    m_xsheet = xsheet;
}

void XSheetWindow_PBC::uninstall_xsheet() {
    m_xsheet = nullptr;
}

DisplayXSheet* XSheetWindow_PBC::inq_display_xsheet() const {
    return nullptr;
}

DisplaySubColumn* XSheetWindow_PBC::find_selected_display_sub_column() {
    return nullptr;
}

DisplaySubColumn* XSheetWindow_PBC::find_current_display_sub_column() {
    return nullptr;
}

void XSheetWindow_PBC::print() {}

void XSheetWindow_PBC::add_empty_column() {}

void XSheetWindow_PBC::add_east_west_sub_column() {}

void XSheetWindow_PBC::add_north_south_sub_column() {}

void XSheetWindow_PBC::add_numeric_sub_column(int) {}

void XSheetWindow_PBC::add_notes_sub_column() {}

void XSheetWindow_PBC::add_doping_sub_column() {}

void XSheetWindow_PBC::add_artwork_sub_column() {}

void XSheetWindow_PBC::add_colour_sub_column() {}

void XSheetWindow_PBC::add_frame_number_sub_column() {}

void XSheetWindow_PBC::hide_selected_columns(bool) {}

void XSheetWindow_PBC::hide_unselected_columns(bool) {}

void XSheetWindow_PBC::show_all_columns() {}

void XSheetWindow_PBC::show_selected_columns() {}

void XSheetWindow_PBC::hide_header_area() {}

void XSheetWindow_PBC::show_header_area() {}

void XSheetWindow_PBC::load_motion_data() {}

void XSheetWindow_PBC::save_motion_data() {}

void XSheetWindow_PBC::save_column_preferences() {}

void XSheetWindow_PBC::became_main() {
    GraphicWindow::became_main();
    if (m_ui_scene != nullptr) {
        m_ui_scene->become_main();
    }
}
