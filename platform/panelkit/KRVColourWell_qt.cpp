#include "platform/panelkit/KRVColourWell_qt.h"

#include <QColorDialog>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointer>

#include "platform/panelkit/ColourPanel_qt.h"

namespace {

// Cleared by Qt too when the well goes, so it never names a deleted widget.
QPointer<KRVColourWell>& active_well() {
    static QPointer<KRVColourWell> well;
    return well;
}

}  // namespace

KRVColourWell::KRVColourWell(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    setIconSize(QSize(32, 16));
    paint_swatch();
    // Linked or not shows on the swatch itself: a pressed-looking tool
    // button is too faint to tell.
    connect(this, &QToolButton::toggled, this, [this] { paint_swatch(); });
    connect(this, &QToolButton::clicked, this, [this] {
        if (inq_is_active()) {
            deactivate();
        } else {
            activate();
        }
    });
}

KRVColourWell::~KRVColourWell() {
    // Only our own links go: the button state is left alone, since the
    // parent (and the siblings an exclusive button would query) may be half
    // deleted by now.
    release();
}

void KRVColourWell::set_colour(const KRVColour& colour) {
    m_colour = colour;
    paint_swatch();
    // The linked panel shows what the well now holds (another colour was
    // picked for it to edit), or the panel's next change would carry the
    // old colour's look over to the new one.
    if (inq_is_active() && m_watched != nullptr &&
        ColourPanel_PBC::inq_colour_panel() == m_watched && !(m_watched->inq_colour() == colour)) {
        m_watched->set_colour(colour);
    }
}

void KRVColourWell::paint_swatch() {
    QPixmap swatch(iconSize());
    swatch.fill(QColor::fromRgbF(static_cast<float>(m_colour.inq_red()),
                                 static_cast<float>(m_colour.inq_green()),
                                 static_cast<float>(m_colour.inq_blue())));
    QPainter p(&swatch);
    if (isChecked()) {
        // Linked to the Colors panel: a thick frame in the highlight colour
        // around a thin white one, seen on any swatch colour.
        p.setPen(QPen(palette().color(QPalette::Highlight), 3));
        p.drawRect(swatch.rect().adjusted(1, 1, -2, -2));
        p.setPen(Qt::white);
        p.drawRect(swatch.rect().adjusted(3, 3, -4, -4));
        setToolTip("Linked to the Colors panel: click to unlink");
    } else {
        p.setPen(Qt::black);
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        setToolTip("Click to link to the Colors panel");
    }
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
    m_watched = panel;
    m_watcher =
        panel->add_colour_watcher([well = QPointer<KRVColourWell>(this)](const KRVColour& c) {
            if (well != nullptr) {
                well->set_colour(c);
                emit well->colour_changed(c);
            }
        });
    m_closed = connect(panel->inq_dialog(), &QDialog::finished, this, [this] {
        if (inq_is_active()) {
            deactivate();
        }
    });
    panel->show_beside(this);
}

void KRVColourWell::deactivate() {
    release();
    setChecked(false);
}

void KRVColourWell::release() {
    if (active_well() == this) {
        active_well() = nullptr;
    }
    disconnect(m_closed);
    if (m_watcher != 0) {
        // The panel the watcher went to, only while it is still the installed
        // one (a panel replaced since may be gone).
        if (m_watched != nullptr && ColourPanel_PBC::inq_colour_panel() == m_watched) {
            m_watched->remove_colour_watcher(m_watcher);
        }
        m_watcher = 0;
        m_watched = nullptr;
    }
}

bool KRVColourWell::inq_is_active() const {
    return active_well() == this;
}

KRVColourWell* KRVColourWell::inq_active_well() {
    return active_well();
}
