/*
 * Ties the window's life to the application's idle passes. initiate_inquiry makes the panel if
 * needed, registers the Updater and shows the window; each pass then goes from Updater::update
 * through idle to the derived class's refresh, which can answer through reset.
 */
#include "platform/huefixui/PixModUpdateInformant_qt.h"

#include <QWidget>

#include "platform/huefixui/ColourCorrectPanel_qt.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/panelkit/KRVAutoUpdate.h"

// The informant's place among the objects of the application's idle passes.
struct PixModUpdateInformant::Updater : public KRVObject {
    explicit Updater(PixModUpdateInformant* owner) : informant(owner) {}
    void update() override { informant->idle(); }
    PixModUpdateInformant* informant;
};

PixModUpdateInformant::PixModUpdateInformant() : m_updater(std::make_unique<Updater>(this)) {}

PixModUpdateInformant::~PixModUpdateInformant() {
    // The update list was given a raw pointer, so the Updater must leave it before m_updater frees
    // the object.
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(m_updater.get());
}

void PixModUpdateInformant::initiate_inquiry(bool modal) {
    if (!m_panel) {
        m_panel = std::make_unique<ColourCorrectPanel>();
    }
    QWidget* w = m_panel->inq_window();
    // Qt applies a modality change only when a window is next shown, hence before show().
    w->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(m_updater.get());
    w->show();
    w->raise();
    refresh();
}

void PixModUpdateInformant::reset(PalPalette* palette, const PalLColSet* selection,
                                  const LCol2VisAtt* map, int drawing_id,
                                  const KRVPixmap* background) {
    if (m_panel) {
        m_panel->reset(palette, selection, map, drawing_id, background);
    }
}

void PixModUpdateInformant::delete_ui() {
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(m_updater.get());
    m_panel.reset();
}

bool PixModUpdateInformant::inq_is_shown() const {
    return m_panel && m_panel->inq_window()->isVisible();
}

void PixModUpdateInformant::idle() {
    // A hidden window stays registered, so this test is what stops the questions.
    if (inq_is_shown()) {
        refresh();
    }
}
