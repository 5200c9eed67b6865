/*
 * Fills an MDI frame with a view, taken from a ZtWindow's canvas or else from a callback, and
 * keeps a column of bars under it. set_slot_bar changes the slot map and restack then rebuilds the
 * layout from it, so the map decides what is shown and in which order.
 */
#include "platform/pgfvui/MFCZtWindow_qt.h"

#include <QVBoxLayout>
#include <QWidget>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/pgfvui/ZtCanvas_qt.h"
#include "platform/pgfvui/ZtWindow_qt.h"

MFCZtWindow::MFCZtWindow(ZtWindow* window, QWidget* parent)
    : KRVMDIWindow(parent), m_zt_window(window) {}

MFCZtWindow::MFCZtWindow(std::function<QWidget*()> make_view, QWidget* parent)
    : KRVMDIWindow(parent), m_make_view(std::move(make_view)) {}

MFCZtWindow::~MFCZtWindow() = default;

void MFCZtWindow::create_client() {
    if (m_zt_window) {
        set_client(m_zt_window->inq_qt_canvas()->create_view());
    } else if (m_make_view) {
        set_client(m_make_view());
    }
}

bool MFCZtWindow::set_slot_bar(int slot, QWidget* bar) {
    if (slot < 0) {
        return false;
    }
    // Made on the first call with a valid slot, even one that passes null, so restack can rely on
    // both pointers.
    if (!m_bars) {
        m_bars = new QWidget;
        m_bars_layout = new QVBoxLayout(m_bars);
        m_bars_layout->setContentsMargins(0, 0, 0, 0);
        m_bars_layout->setSpacing(0);
        set_dialog_bar(m_bars);
    }
    auto old = m_slots.find(slot);
    if (old != m_slots.end()) {
        delete old->second;
        m_slots.erase(old);
    }
    if (bar) {
        bar->setParent(m_bars);
        m_slots[slot] = bar;
    }
    restack();
    return true;
}

QWidget* MFCZtWindow::inq_slot_bar(int slot) const {
    auto it = m_slots.find(slot);
    return it == m_slots.end() ? nullptr : it->second;
}

void MFCZtWindow::restack() {
    while (m_bars_layout->count() > 0) {
        // takeAt gives up the layout item, which is deleted here; the bar itself is a child of
        // m_bars and lives on.
        delete m_bars_layout->takeAt(0);
    }
    for (const auto& [slot, bar] : m_slots) {
        m_bars_layout->addWidget(bar);
        bar->show();
    }
    m_bars->setVisible(!m_slots.empty());
}
