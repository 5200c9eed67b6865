#pragma once
// CurrAttrEditor: the attribute editor of a palette window, kept on the
// current colour: when the colour was picked in the window's own canvas
// (its selection group is the active one and the palette's template is the
// colour's), the editor shows that colour of that palette; otherwise it
// shows nothing.
//
// Whether the shown colour may be edited: the system palette's by
// set_syspal_editable, every other palette's by
// set_regular_palettes_editable (both false at first).
#include <memory>

#include "platform/drawstore/ztstore/CurrLColWatcher.h"

class AttributeEditor_PBC;
class CurrLColManager;
class CurrLColSource;

class CurrAttrEditor : public CurrLColWatcher {
  public:
    // manager null: the process's. editor null: a portable editor (windows
    // hand in their own, which they show).
    explicit CurrAttrEditor(CurrLColManager* manager,
                            std::unique_ptr<AttributeEditor_PBC> editor = nullptr);
    ~CurrAttrEditor() override;
    CurrAttrEditor(const CurrAttrEditor&) = delete;
    CurrAttrEditor& operator=(const CurrAttrEditor&) = delete;

    // Owned from here on; null: no source (nothing shown).
    void set_source(CurrLColSource* source);
    const CurrLColSource* inq_source() const { return m_source.get(); }
    void set_syspal_editable(bool editable);
    void set_regular_palettes_editable(bool editable);
    AttributeEditor_PBC* inq_editor() const { return m_editor.get(); }
    // Shows what the current colour and the source say now. Windows call it
    // on each idle pass, so an undone edit shows at once.
    void update();

    void curr_lcol_changed(const TemplateColour& c) override;
    void selection_cleared() override;

  private:
    CurrLColManager* m_manager;
    std::unique_ptr<AttributeEditor_PBC> m_editor;
    std::unique_ptr<CurrLColSource> m_source;
    bool m_syspal_editable = false;
    bool m_regular_editable = false;
};
