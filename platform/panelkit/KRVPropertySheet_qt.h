#pragma once
// KRVPropertySheet and KRVPropertyPage: a sheet of tabbed pages (a cover
// sheet's pages, an inspector's numeric pages). Only the page shown is kept
// up to date: the sheet tells a page when it becomes active (on_set_active)
// and asks the page it leaves whether it may go (on_kill_active, false keeps
// it), and refresh_active_page refreshes the shown page alone.

#include <QTabWidget>

#include "platform/panelkit/KRVForm_qt.h"

class KRVPropertyPage : public KRVForm {
    Q_OBJECT

  public:
    explicit KRVPropertyPage(const KRVString& title, QWidget* parent = nullptr);
    ~KRVPropertyPage() override;

    const KRVString& inq_title() const { return m_title; }

    // The page became the one shown; nothing here.
    virtual void on_set_active();
    // The page is about to be left; true lets it go.
    virtual bool on_kill_active();
    // Fill the page's controls from its data; nothing here.
    virtual void refresh();

  private:
    KRVString m_title;
};

class KRVPropertySheet : public QTabWidget {
    Q_OBJECT

  public:
    explicit KRVPropertySheet(QWidget* parent = nullptr);
    ~KRVPropertySheet() override;

    // Adds a page (the sheet takes it over) at the end.
    void add_page(KRVPropertyPage* page);
    int inq_page_count() const { return count(); }
    KRVPropertyPage* inq_page(int index) const;
    KRVPropertyPage* inq_active_page() const;
    // Shows the page at index; false when the page shown refuses to go.
    bool set_active_page(int index);
    void refresh_active_page();

  private:
    int m_shown = -1;
    bool m_switching = false;
};
