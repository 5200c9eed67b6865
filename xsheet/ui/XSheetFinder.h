#pragma once
// XSheetFinder: the exposure sheet's finder, one for the whole run. It keeps
// the search text and the search flags (XSheetFinderFlags bits) across
// scenes and owns the find dialog. Every search goes to the sheet display of
// whichever scene is current when it runs, so the modeless dialog always
// searches the scene in front.

#include <functional>
#include <memory>

#include "platform/krvlib/KRVString.h"

class DisplayXSheet;
class XSheetFindDialog;

class XSheetFinder {
  public:
    // Where a search looks: the current scene's sheet display, or null.
    using SheetSource = std::function<DisplayXSheet*()>;

    // The process's finder, made on first use (empty text, flags 0) and never
    // deleted; it searches the application's current scene.
    static XSheetFinder* inq_finder();

    // A finder of its own that searches the sheet source gives (tests, or a
    // program without the application object).
    explicit XSheetFinder(SheetSource source);
    XSheetFinder(const XSheetFinder&) = delete;
    XSheetFinder& operator=(const XSheetFinder&) = delete;
    ~XSheetFinder();

    // Searches the current sheet for the stored text: FlagForwards is set in
    // the stored flags for a direction above 0 and cleared otherwise.
    // Answers what DisplayXSheet::find answers (the frame found, -1 for a
    // header match, 0 for none); 0, with text and flags kept, when no scene
    // is open.
    int find(int direction);
    void set_search_text(const KRVString& text) { m_search_text = text; }
    void set_flags(int flags) { m_flags = flags; }
    const KRVString& inq_search_text() const { return m_search_text; }
    int inq_flags() const { return m_flags; }

    // Shows the find dialog, modeless, and raises it; it keeps its settings
    // between showings. Made on first use.
    void show_dialog();
    // The dialog; null before the first show_dialog.
    XSheetFindDialog* inq_dialog() const { return m_dialog.get(); }

    // Replaces the search text with the text of the first selected key of
    // the current sheet, when there is one, and answers the text.
    KRVString take_text_from_selection();
    // Reserved commands (tags 323, 324): nothing.
    int find_reserved() { return 0; }
    void find_reserved_2() {}

  private:
    SheetSource m_source;
    KRVString m_search_text;
    int m_flags = 0;
    std::unique_ptr<XSheetFindDialog> m_dialog;
};
