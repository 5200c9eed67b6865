/*
 * Shows a fixed message as an inspector page: a centred, word-wrapped label built on the first
 * request, then kept and owned by the inspector.
 */
#include "platform/panelkit/MsgDataInspector.h"

#include <QLabel>

MsgDataInspector::MsgDataInspector(const KRVString& message) : m_message(message) {}

// Defined here because deleting the label needs the full QLabel type, which the header only
// declares.
MsgDataInspector::~MsgDataInspector() = default;

QWidget* MsgDataInspector::inq_property_page() {
    if (!m_page) {
        m_page = std::make_unique<QLabel>(QString::fromUtf8(m_message.c_str()));
        m_page->setAlignment(Qt::AlignCenter);
        m_page->setWordWrap(true);
        m_page->setObjectName("message");
    }
    return m_page.get();
}
