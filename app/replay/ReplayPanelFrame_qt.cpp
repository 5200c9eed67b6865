/*
 * Builds the panel's form in create_client, before which inq_form returns null, and opens the
 * frame at 700 x 440 or larger where the form's size hint asks for more.
 */
#include "app/replay/ReplayPanelFrame_qt.h"

#include "app/replay/ReplayPanelFormView_qt.h"
#include "app/replay/ReplayPanel_qt.h"

ReplayPanelFrame::ReplayPanelFrame(ReplayPanel* panel) : m_panel(panel) {}

ReplayPanelFrame::~ReplayPanelFrame() = default;

void ReplayPanelFrame::create_client() {
    m_form = new ReplayPanelFormView(m_panel);
    set_client(m_form);
    setMinimumSize(m_form->minimumSizeHint());
    resize(m_form->sizeHint().expandedTo(QSize(700, 440)));
}
