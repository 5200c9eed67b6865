#include "platform/panelkit/KRVColourWell_qt.h"

#include <QPainter>
#include <QPixmap>

#include "platform/panelkit/ColourPanel_qt.h"

namespace {

KRVColourWell*& active_well() {
    static KRVColourWell* well = nullptr;
    return well;
}

}  // namespace

KRVColourWell::KRVColourWell(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    setIconSize(QSize(32, 16));
    paint_swatch();
    connect(this, &QToolButton::clicked, this, [this] {
        if (inq_is_active()) {
            deactivate();
        } else {
            activate();
        }
    });
}

KRVColourWell::~KRVColourWell() {
    deactivate();
}

void KRVColourWell::set_colour(const KRVColour& colour) {
    m_colour = colour;
    paint_swatch();
}

void KRVColourWell::paint_swatch() {
    QPixmap swatch(iconSize());
    swatch.fill(QColor::fromRgbF(static_cast<float>(m_colour.inq_red()),
                                 static_cast<float>(m_colour.inq_green()),
                                 static_cast<float>(m_colour.inq_blue())));
    QPainter p(&swatch);
    p.setPen(Qt::black);
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    setIcon(QIcon(swatch));
}

void KRVColourWell::activate() {
    if (active_well() != nullptr && active_well() != this) {
        active_well()->deactivate();
    }
    ColourPanel* panel = ColourPanel::inq_colour_panel();
    if (panel == nullptr) {
        setChecked(false);
        return;
    }
    active_well() = this;
    setChecked(true);
    panel->set_colour(m_colour);
    m_watcher = panel->add_colour_watcher([this](const KRVColour& c) {
        set_colour(c);
        emit colour_changed(c);
    });
    panel->show();
}

void KRVColourWell::deactivate() {
    if (active_well() == this) {
        active_well() = nullptr;
    }
    if (m_watcher != 0) {
        if (ColourPanel_PBC* panel = ColourPanel_PBC::inq_colour_panel()) {
            panel->remove_colour_watcher(m_watcher);
        }
        m_watcher = 0;
    }
    setChecked(false);
}

bool KRVColourWell::inq_is_active() const {
    return active_well() == this;
}

KRVColourWell* KRVColourWell::inq_active_well() {
    return active_well();
}
