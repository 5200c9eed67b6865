#include "platform/panelkit/ColourPanel_qt.h"

#include "platform/panelkit/KRVWindowPlacement_qt.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalBlocker>
#include <QWindow>

// While a modal dialog runs, Qt blocks input to every window that is not
// one of its own. The panel then becomes a window of that dialog (in front
// of it, taking input), and is given back to the desktop as the dialog is
// hidden, before the dialog could take it along when it is deleted.
class ModalLender : public QObject {
  public:
    void lend(QWidget* panel, QWidget* modal) {
        give_back();
        m_panel = panel;
        m_modal = modal;
        const Qt::WindowFlags flags = panel->windowFlags();
        panel->setParent(modal, flags);
        modal->installEventFilter(this);
    }
    void give_back() {
        if (m_modal != nullptr) {
            m_modal->removeEventFilter(this);
        }
        if (m_panel != nullptr && m_panel->parentWidget() != nullptr) {
            const Qt::WindowFlags flags = m_panel->windowFlags();
            m_panel->setParent(nullptr, flags);
        }
        m_modal = nullptr;
    }
    bool lent_to(const QWidget* modal) const { return m_modal != nullptr && m_modal == modal; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_modal &&
            (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
            give_back();
        }
        return false;
    }

  private:
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_modal;
};

struct ColourPanel::Impl {
    std::unique_ptr<QColorDialog> dialog;
    ModalLender lender;
    // The top-level window the panel was last opened for.
    QPointer<QWidget> owner;
};

namespace {

QColor to_q(const KRVColour& c) {
    return QColor::fromRgbF(static_cast<float>(c.inq_red()), static_cast<float>(c.inq_green()),
                            static_cast<float>(c.inq_blue()), static_cast<float>(c.inq_alpha()));
}

KRVColour from_q(const QColor& c) {
    return KRVColour(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

}  // namespace

ColourPanel::ColourPanel() : m_impl(std::make_unique<Impl>()) {
    // A window of its own (not a child of the main frame): the panel lives
    // to the end of the process, longer than any main frame.
    m_impl->dialog = std::make_unique<QColorDialog>();
    QColorDialog* d = m_impl->dialog.get();
    d->setWindowTitle("Colors");
    d->setOption(QColorDialog::NoButtons, true);
    d->setWindowFlag(Qt::Tool, true);
    ChooserSettings settings;
    if (inq_chooser_settings(&settings)) {
        d->setOption(QColorDialog::ShowAlphaChannel, settings.alpha_channel);
        // Qt's dialog always shows its hue, saturation and value fields;
        // the setting is kept for callers that ask.
        m_hsv_view = settings.hsv_view;
    }
    QObject::connect(d, &QColorDialog::currentColorChanged,
                     [this](const QColor& c) { colour_chosen(from_q(c)); });
    d->setCurrentColor(to_q(inq_colour()));
}

ColourPanel::~ColourPanel() {
    m_impl->lender.give_back();
    if (ColourPanel_PBC::inq_colour_panel() == this) {
        set_colour_panel(nullptr);
    }
}

ColourPanel* ColourPanel::inq_colour_panel() {
    if (auto* panel = dynamic_cast<ColourPanel*>(ColourPanel_PBC::inq_colour_panel())) {
        return panel;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    static ColourPanel* panel = nullptr;  // lives to the end of the process
    if (panel == nullptr) {
        panel = new ColourPanel;
    }
    set_colour_panel(panel);
    return panel;
}

void ColourPanel::show() {
    ColourPanel_PBC::show();
    QColorDialog* d = m_impl->dialog.get();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != d && !m_impl->lender.lent_to(modal)) {
        m_impl->lender.lend(d, modal);
    }
    if ((modal == nullptr || modal == d) && d->isHidden()) {
        // Taken back from a modal dialog, the panel has a new native window:
        // it belongs to its owner's window again each time it shows. The
        // window system reads whose window it is when the window is mapped,
        // so that is said before: said later, it keeps the panel a window of
        // the program as a whole, which the main frame covers at its next
        // click.
        QWidget* owner = m_impl->owner;
        if (owner != nullptr && owner->isVisible() && owner->windowHandle() != nullptr) {
            d->winId();
            if (QWindow* window = d->windowHandle()) {
                window->setTransientParent(owner->windowHandle());
            }
        }
    }
    d->show();
    d->raise();
    d->activateWindow();
}

void ColourPanel::show_beside(QWidget* window) {
    QColorDialog* d = m_impl->dialog.get();
    QWidget* beside = window != nullptr ? window->window() : nullptr;
    if (beside != nullptr) {
        m_impl->owner = beside;
    }
    if (beside == nullptr || !d->isHidden()) {
        show();
        return;
    }
    // Placed after showing, since lending it to a modal dialog (show) makes
    // it a window of that dialog, which would centre it over the dialog.
    // Beside the window of the well (a window of the main frame, say the
    // palette window), so the panel does not cover what it is asked for.
    d->setProperty("krv_placed_on_screen", true);
    show();
    QWidget* asking = window;
    while (asking != nullptr && !asking->isWindow() &&
           qobject_cast<QMdiSubWindow*>(asking) == nullptr) {
        asking = asking->parentWidget();
    }
    KRVWindowPlacement::place_beside(d, asking != nullptr ? asking : beside);
}

void ColourPanel::hide() {
    ColourPanel_PBC::hide();
    m_impl->dialog->hide();
}

bool ColourPanel::inq_is_visible() const {
    return !m_impl->dialog->isHidden();
}

void ColourPanel::set_colour(const KRVColour& colour) {
    ColourPanel_PBC::set_colour(colour);
    // Setting the colour is not the user choosing one: no watcher hears it.
    const QSignalBlocker block(m_impl->dialog.get());
    m_impl->dialog->setCurrentColor(to_q(colour));
}

QColorDialog* ColourPanel::inq_dialog() const {
    return m_impl->dialog.get();
}
