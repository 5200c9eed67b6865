#pragma once
// XSheetWindow_PBC: the portable part of a scene's exposure-sheet window.
// It holds the scene's exposure sheet and the light-box frames, and takes
// the column, timing, header and printing commands of the menus. The
// display tree, the canvas and the column operations come later: for now
// install_xsheet only keeps the sheet (the open scene installs its undo
// recorder), the finders answer no sub-column and the commands do nothing.
// Becoming the main window makes its scene the current one.

#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/GraphicWindow.h"

class DisplaySubColumn;
class DisplayXSheet;
class UIKRVScene;
class XSheet;

class XSheetWindow_PBC : public GraphicWindow {
  public:
    explicit XSheetWindow_PBC(UIKRVScene* ui_scene);
    ~XSheetWindow_PBC() override;

    virtual void install_xsheet(XSheet* xsheet);
    virtual void uninstall_xsheet();
    XSheet* inq_xsheet() const { return m_xsheet; }
    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }
    // The display of the sheet; null until the display tree exists.
    virtual DisplayXSheet* inq_display_xsheet() const;
    // The light-box frames.
    SlotList* inq_swatch_frames() { return &m_swatch_frames; }

    // The sub-column display selected as a whole, or the current one; null
    // when there is none.
    virtual DisplaySubColumn* find_selected_display_sub_column();
    virtual DisplaySubColumn* find_current_display_sub_column();

    virtual void print();
    virtual void add_empty_column();
    virtual void add_east_west_sub_column();
    virtual void add_north_south_sub_column();
    virtual void add_numeric_sub_column(int elements);
    virtual void add_notes_sub_column();
    virtual void add_doping_sub_column();
    virtual void add_artwork_sub_column();
    virtual void add_colour_sub_column();
    virtual void add_frame_number_sub_column();
    virtual void hide_selected_columns(bool contract);
    virtual void hide_unselected_columns(bool contract);
    virtual void show_all_columns();
    virtual void show_selected_columns();
    virtual void hide_header_area();
    virtual void show_header_area();
    virtual void load_motion_data();
    virtual void save_motion_data();
    virtual void save_column_preferences();

    void became_main() override;

    // Set when column widths changed; the canvas lays the sheet out again
    // before its next update and clears it.
    void set_needs_column_size_recalc(bool needed) { m_needs_column_size_recalc = needed; }
    bool inq_needs_column_size_recalc() const { return m_needs_column_size_recalc; }

  private:
    UIKRVScene* m_ui_scene;
    XSheet* m_xsheet = nullptr;
    SlotList m_swatch_frames;
    bool m_needs_column_size_recalc = false;
};
