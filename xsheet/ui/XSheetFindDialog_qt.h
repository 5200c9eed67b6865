#pragma once
// XSheetFindDialog: the exposure sheet's find dialog (template 318, "Find"):
// the text to find, the direction and three search options, with "Find
// next" and "Cancel". It is modeless: "Find next" stores the text and the
// flags in its finder and searches whichever scene is current at the press;
// the dialog stays open and keeps its settings; "Cancel" hides it.

#include <QDialog>

class KRVForm;
class XSheetFinder;

class XSheetFindDialog : public QDialog {
  public:
    static constexpr int template_id = 318;
    static constexpr int id_text = 3290;
    static constexpr int id_find_next = 3291;
    static constexpr int id_forwards = 3292;
    static constexpr int id_backwards = 3296;
    static constexpr int id_search_collapsed = 3293;
    static constexpr int id_exact_match = 3294;
    static constexpr int id_headers_only = 3295;
    static constexpr int id_cancel = 2;

    explicit XSheetFindDialog(XSheetFinder* finder, QWidget* parent = nullptr);
    ~XSheetFindDialog() override;

    KRVForm* inq_form() const { return m_form; }
    // What "Find next" does: stores text and flags (2 search collapsed, 4
    // exact match, 8 headers only) and searches forwards or backwards;
    // answers the search's result.
    int find_next();

  private:
    XSheetFinder* m_finder;
    KRVForm* m_form;
};
