#pragma once
// VPalWin_PBC: the portable part of a palette window: one palette canvas
// (swatchui) and a current-attribute editor beside it. It is the base of
// the main palette window and of the extra palette windows. Almost every
// call passes to the canvas; the window adds its title and its key
// handling.
//
// The canvas is given by the screen side (init) and is not owned; until
// then the calls that need it do nothing and the queries answer the
// defaults (no palette, no selection, false flags).
//
// Title: the palette's name, then " (in <last folder of its location>)"
// when it has a location, then " - "; always "Palette Window" last
// (exactly "Palette Window" without a palette).

#include <memory>

#include "platform/panelkit/GraphicWindow.h"
#include "platform/swatchui/CurrLColSource.h"

class AttributeEditor_PBC;
class CurrAttrEditor;
class KRVEvent;
class KRVKeyEvent;
class LCol2VisAtt;
class PalCanvas_PBC;
class PalLColSet;
class PalPalette;

class VPalWin_PBC : public GraphicWindow {
  public:
    ~VPalWin_PBC() override;

    // Takes the canvas and sets it up as a main palette canvas: shortcuts
    // from (1, 0), colours it makes shown in the attribute editor, several
    // colours selectable, everything editable, empty clicks deselecting,
    // drags from it allowed.
    virtual void init(PalCanvas_PBC* canvas);
    // The attribute editor follows source (owned from here on) and may edit
    // every palette.
    virtual void init(CurrLColSource* source);

    void set(PalPalette* palette);
    // The map last handed to the attribute editor.
    const LCol2VisAtt* inq_lcol2visatt() const;
    const PalPalette* inq_palette() const;
    PalPalette* inq_palette4readwrite() const;
    GraphicCanvas_PBC* get_canvas() override;
    PalCanvas_PBC* inq_pal_canvas() const { return m_canvas; }
    // A new colour source on this window's canvas (owned by the caller).
    std::unique_ptr<CurrLColSource> get_canvas_src();
    AttributeEditor_PBC* inq_attr_editor() const;
    CurrAttrEditor* inq_curr_attr_editor() const { return m_attr_editor.get(); }
    int inq_selection_group() const;
    void set_selection_group(int group);

    void set_multiple_selection_allowed(bool allowed);
    bool inq_multiple_selection_allowed() const;
    void set_editable_flags(bool palette, bool templ, bool arrangement);
    bool inq_palette_editable() const;
    bool inq_template_editable() const;
    bool inq_arrangement_editable() const;
    void set_behaviour_control(bool empty_click_deselects, bool source_drags);
    bool inq_empty_click_deselects() const;
    bool inq_source_drags() const;

    virtual void set_rows_text(int rows);
    int inq_rows_text() const;
    virtual void set_va_display_options(char option);
    char inq_va_display_options() const;
    void set_number_columns(int columns);
    int inq_number_columns() const;

    bool key_down(KRVKeyEvent* event) override;
    // Delete or Backspace released without a modifier removes the selected
    // colours (true); every other release does nothing (false).
    bool key_up(KRVKeyEvent* event) override;
    virtual bool perform_cut(const KRVEvent& event);
    virtual bool perform_copy(const KRVEvent& event);
    virtual bool perform_paste(const KRVEvent& event);
    bool copy_palette(const KRVEvent& event);
    bool paste_palette_by(bool by_name, const KRVEvent& event, bool merge_in_place);

    // The canvas's selection; null without a canvas.
    const PalLColSet* inq_selected_colours() const;
    int inq_selected_colours_change_count() const;
    void select_all_colours();
    void update() override;

    // How many canvas rows fit the window; the screen side sizes its
    // scroller from it.
    virtual void set_scroller(int row_height) = 0;

  protected:
    // editor: the screen side's attribute editor (null: a portable one).
    explicit VPalWin_PBC(std::unique_ptr<AttributeEditor_PBC> editor = nullptr);
    void set(const LCol2VisAtt* map, PalPalette* palette);

  private:
    void set_title_for(const PalPalette* palette);

    std::unique_ptr<CurrAttrEditor> m_attr_editor;
    PalCanvas_PBC* m_canvas = nullptr;
    // The map last handed to the attribute editor (not owned).
    const LCol2VisAtt* m_map = nullptr;
};
