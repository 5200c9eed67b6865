#pragma once
// PGBrowserWindow_PBC: the portable part of a browser window of Pigmora: a
// sequence browser over the drawings of one open document (a colour model
// or a level), with the document's colour map, pegging display, the
// palette display settings and the action menu chosen for it.
//
// Every browser window is on one list while it exists; the one that became
// main last is the current one. It hands its palettes to the palette window
// and its reference drawings to the reference window while it is main, and
// takes them back when it goes.
//
// The window does not own the document or the colour map: when it is
// destroyed it passes both to the registered destroying hook (the
// application's, which closes the document), or destroys them itself when
// no hook is registered.

#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Timestamp.h"
#include "platform/pgfvui/SeqBrowserWindow_PBC.h"

class KRVEvent;
class KRVFile;
class KRVWindow;
class LCol2VisAtt;
class PGActionTable;
class PGDoc;
class PalPalette;
class PalTemplate;
class PaletteList;
class PegDisplayPrefs;

class PGBrowserWindow_PBC : public SeqBrowserWindow_PBC {
  public:
    using DestroyingHook = void (*)(PGDoc* doc, LCol2VisAtt* map);

    PGBrowserWindow_PBC();
    explicit PGBrowserWindow_PBC(const char* class_name);
    ~PGBrowserWindow_PBC() override;
    // A copy would close the same document twice.
    PGBrowserWindow_PBC(const PGBrowserWindow_PBC&) = delete;
    PGBrowserWindow_PBC& operator=(const PGBrowserWindow_PBC&) = delete;

    // Gives a new window its document and colour map (owned as above), the
    // pegging display (not owned), the display option, the rows of text and
    // the action menu (owned), and shows the document's drawings.
    void init(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg, char display_option,
              int rows_text, std::unique_ptr<PGActionTable> actions);

    // The window that became main last and still exists, else null.
    static PGBrowserWindow_PBC* inq_curr_window();
    // The open window whose document is file (the same file on disk,
    // however the path is spelled), else null.
    static PGBrowserWindow_PBC* inq_window(const KRVFile& file);
    static const std::vector<PGBrowserWindow_PBC*>& inq_open_windows();
    // An open window whose closing has been agreed (it is being deleted),
    // else null.
    static PGBrowserWindow_PBC* inq_closing_window();
    static void set_destroying_hook(DestroyingHook hook);

    // The palettes of the current palette group (counted without the
    // system palette's group) and, in *templ when given, their template;
    // null (and null) without a document or such a group.
    PaletteList* inq_curr_palette_list(PalTemplate** templ) const;
    // The palette of the current group the colour map shows (the one the
    // user picked), else the group's first; null without a group.
    PalPalette* inq_curr_palette() const;
    // The system palette the colour map shows; null without one.
    PalPalette* inq_system_palette() const;
    void set_curr_palette_group(int group) { m_palette_group = group; }
    int inq_curr_palette_group() const { return m_palette_group; }

    // The model list (the document's palette groups, without the system
    // palette's, each "<name>" or "<name> (<file part of its location>)")
    // and the palette list of the chosen group are filled through these
    // operations, which the on-screen window implements; nothing here.
    virtual void clear_model_menu() {}
    virtual void add_model_menu_entry(const KRVString& /*name*/, int /*model*/) {}
    virtual void end_model_menu() {}
    virtual void set_model_menu_selection(int /*model*/) {}
    virtual void clear_palette_list() {}
    virtual void add_palette_list_entry(const KRVString& /*name*/, int /*palette*/) {}
    virtual void end_palette_list() {}
    virtual void set_palette_list_selection(int /*palette*/) {}
    // The two action menus: entries by index, the second menu's after the
    // table's first-menu count; the first menu's title.
    virtual void clear_action_menus() {}
    virtual void add_action_menu_entry(const KRVString& /*name*/, int /*action*/,
                                       bool /*second_menu*/) {}
    virtual void set_action_menu_title(const KRVString& /*title*/) {}

    // The user chose model entry i (nothing when it is chosen already) or
    // palette entry i of the current model: the palette list and the
    // palette window follow; a palette of another kind than the map's is
    // taken into the colour map.
    void model_selected(int index);
    void palette_selected_at(int index);
    // Runs or asks action index of the window's table; false outside it.
    bool action_selected(int index, const KRVEvent* event);
    bool action_enabled(int index);
    // Fills both action menus from the table.
    void setup_action_menu();

    // Becoming main makes this the current browser: the one before it
    // keeps its colour and views (resigned-main actions), this one brings
    // back its own.
    void became_main() override;
    void resigned_main() override;
    // The idle step (the Qt window takes it on every idle pass): while
    // main, the model list follows a current colour of another model and
    // the palette window gets the document's system palette back; the
    // palette list is shown again after the document's palette list
    // changed; the window's edited mark follows the document; the
    // thumbnails of drawings edited since the last pass are redrawn.
    void update() override;
    // Moves the window to the head of the list, hands the canvas's current
    // drawing, the views, the current colour, the recorded template and the
    // selection group to their managers, and makes the palette and
    // reference windows show this window's document.
    void became_main_actions();
    // Keeps the current colour and the views for the next became_main.
    void resigned_main_actions();
    const KRVRectangle& inq_saved_current_view() const { return m_current_view; }
    void reset_reference_window();
    // The painting canvas and the reference window's canvas (its previous
    // frame view) show drawings with map (not owned).
    void distribute(const LCol2VisAtt* map);
    void palette_selected(PalPalette* palette);
    // Fills the model and palette lists again (keeping the chosen model
    // when it still exists) and gives the palette window the system
    // palette.
    void reset_palette_ui();

    // Saves the document. Other open documents with unsaved changes that
    // share one of this document's unsaved palette templates are saved
    // too, after "To maintain consistency of saved data, other windows have
    // to be saved as well" (OK, Cancel; Cancel saves nothing). False when
    // nothing was saved or a save failed (the user is told, "Save Failed";
    // that document stays dirty). tell_unlisted: a save the user chose,
    // which names the unlisted folders it keeps (PGDoc::save).
    virtual bool save(bool tell_unlisted = false);
    // Whether the window may close for reason ("Closing Window" without
    // one). A document with unsaved changes asks "The level <Name> has
    // unsaved changes!" (or "The model ...") with Save Level (Save Model),
    // Don't save and Cancel; a failed save refuses. On yes, the other
    // dirty documents sharing an unsaved palette template are named below
    // "To maintain consistency of saved data, other windows with unsaved
    // data have to be closed as well" (OK, Cancel) and deleted on OK
    // without asking. A "Quitting" close after an agreed "Closing Window"
    // agrees at once. The reason agreed is kept (inq_close_reason), empty
    // after a refusal.
    bool about_to_close() override;
    virtual bool about_to_close(const KRVString& reason);
    bool inq_dirty() const;
    // The other open windows whose dirty documents share one of this
    // document's unsaved palette templates.
    std::vector<PGBrowserWindow_PBC*> inq_sharing_dirty_windows() const;

    // Also sets the option, and the rows below, on every palette window of
    // the owned list.
    void set_display_option(char option);
    char inq_display_option() const { return m_display_option; }
    void set_rows_text(int rows);
    int inq_rows_text() const { return m_rows_text; }

    KRVString inq_layout_name() const override { return "PGBrowserWindow"; }
    void set_enable_actions_menu(bool) {}
    void set_window_menu_entry(const KRVString&) {}
    // The windows this browser made and deletes with itself (the extra
    // palette windows); each removes itself when deleted first.
    std::vector<KRVWindow*>& inq_owned_windows() { return m_owned_windows; }
    PGDoc* inq_doc() const { return m_doc; }
    LCol2VisAtt* inq_lcol2visatt() const { return m_map; }
    PegDisplayPrefs* inq_peg_prefs() const { return m_peg; }
    const PGActionTable* inq_actions() const { return m_actions.get(); }
    int inq_selection_group() const { return m_selection_group; }
    const TemplateColour& inq_default_colour() const { return m_default_colour; }
    const KRVString& inq_close_reason() const { return m_close_reason; }
    void set_close_reason(const KRVString& reason) { m_close_reason = reason; }

  private:
    void common_init();

    std::vector<KRVWindow*> m_owned_windows;
    PGDoc* m_doc = nullptr;
    LCol2VisAtt* m_map = nullptr;
    PegDisplayPrefs* m_peg = nullptr;
    std::unique_ptr<PGActionTable> m_actions;
    char m_display_option = 1;
    int m_rows_text = 1;
    int m_selection_group = 0;
    int m_palette_group = 0;
    TemplateColour m_default_colour;
    Timestamp m_palette_time;
    KRVRectangle m_current_view;
    KRVRectangle m_saved_view;
    KRVString m_close_reason;
};
