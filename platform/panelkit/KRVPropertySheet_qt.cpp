/*
 * Keeps m_shown as the page that is really active, apart from the tab Qt has in front. Clicks on a
 * tab and calls from code both end in set_active_page, which asks the old page first, then
 * activates and refreshes the new one. m_switching is set around the sheet's own tab changes so
 * that the currentChanged handler ignores them.
 */
#include "platform/panelkit/KRVPropertySheet_qt.h"

#include <QSignalBlocker>

KRVPropertyPage::KRVPropertyPage(const KRVString& title, QWidget* parent)
    : KRVForm(parent), m_title(title) {}

KRVPropertyPage::~KRVPropertyPage() = default;

void KRVPropertyPage::on_set_active() {}

bool KRVPropertyPage::on_kill_active() {
    return true;
}

void KRVPropertyPage::refresh() {}

KRVPropertySheet::KRVPropertySheet(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_switching || index == m_shown) {
            return;
        }
        // The user chose a tab: the page left may refuse.
        const int wanted = index;
        {
            // Qt has already moved to the clicked tab. It is put back silently, so that a refusal
            // leaves the old page in view: on a click from tab 0 to tab 2 the sheet returns to 0,
            // then asks.
            const QSignalBlocker block(this);
            setCurrentIndex(m_shown);
        }
        set_active_page(wanted);
    });
}

KRVPropertySheet::~KRVPropertySheet() = default;

void KRVPropertySheet::add_page(KRVPropertyPage* page) {
    if (page == nullptr) {
        return;
    }
    // Adding the first tab makes Qt select it; that signal is ignored so that set_active_page(0)
    // below activates the page just once.
    m_switching = true;
    addTab(page, QString::fromUtf8(page->inq_title().c_str()));
    m_switching = false;
    if (m_shown < 0) {
        set_active_page(0);
    }
}

KRVPropertyPage* KRVPropertySheet::inq_page(int index) const {
    return qobject_cast<KRVPropertyPage*>(widget(index));
}

KRVPropertyPage* KRVPropertySheet::inq_active_page() const {
    return m_shown >= 0 ? inq_page(m_shown) : nullptr;
}

bool KRVPropertySheet::set_active_page(int index) {
    if (index < 0 || index >= count()) {
        return false;
    }
    if (index == m_shown) {
        return true;
    }
    if (KRVPropertyPage* leaving = inq_active_page();
        leaving != nullptr && !leaving->on_kill_active()) {
        return false;
    }
    m_shown = index;
    m_switching = true;
    setCurrentIndex(index);
    m_switching = false;
    if (KRVPropertyPage* page = inq_page(index)) {
        page->on_set_active();
        page->refresh();
    }
    return true;
}

void KRVPropertySheet::refresh_active_page() {
    if (KRVPropertyPage* page = inq_active_page()) {
        page->refresh();
    }
}
