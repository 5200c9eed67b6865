/*
 * Keeps one multi-line text in step between its control and the cover-sheet window. The window's
 * text is stored and then shown if the page is active; typed text is stored and passed on only
 * when it differs from the copy and a window is set.
 */
#include "app/coversheet/MFC_CoverSheet_Special_qt.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/coversheet/CoverSheetWindow_qt.h"
#include "app/coversheet/MFC_CoverSheet_qt.h"

MFC_CoverSheet_Special::MFC_CoverSheet_Special(MFC_CoverSheet* sheet)
    : KRVPropertyPage("Special Instructions"), m_sheet(sheet) {
    setObjectName("MFC_CoverSheet_Special");
    auto* column = new QVBoxLayout(this);
    auto* field = new QPlainTextEdit;
    // Tab moves the focus on instead of inserting a tab character, so it also leaves the field and
    // commits the text.
    field->setTabChangesFocus(true);
    column->addWidget(add_control(text_id, field));
    set_commit_handler(text_id, [this] { text_committed(); });
}

MFC_CoverSheet_Special::~MFC_CoverSheet_Special() = default;

void MFC_CoverSheet_Special::set_text_value(const KRVString& text) {
    m_text = text;
    m_sheet->show_if_active(this);
}

void MFC_CoverSheet_Special::refresh() {
    set_text(text_id, m_text);
}

void MFC_CoverSheet_Special::text_committed() {
    const KRVString typed = inq_text(text_id);
    if (typed == m_text || m_window == nullptr) {
        return;
    }
    m_text = typed;
    m_window->set_string(typed.c_str(), text_index);
}
