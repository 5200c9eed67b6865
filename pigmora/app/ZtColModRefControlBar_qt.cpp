/*
 * Keeps a drawing menu and three zoom buttons in step with a reference canvas. The canvas holds
 * the state: a click or a menu choice is passed to it, and fill_menu and show_zoom_state copy back
 * what it reports. The canvas on screen calls the same two methods when its menu or zoom state
 * changes. Without a canvas the menu is empty and no button is checked.
 */
#include "pigmora/app/ZtColModRefControlBar_qt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

#include "pigmora/app/ZtColModRefCanvas_PBC.h"

namespace {

QToolButton* zoom_button(QWidget* parent, const char* text, const char* tip) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    // The canvas's zoom state decides the checks, not the clicks.
    button->setAutoExclusive(false);
    return button;
}

}  // namespace

ZtColModRefControlBar::ZtColModRefControlBar(ZtColModRefCanvas_PBC* canvas, QWidget* parent)
    : QWidget(parent), m_canvas(canvas) {
    setWindowTitle("Reference Window controls");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    m_menu = new QComboBox(this);
    m_menu->setObjectName("2002");
    m_menu->setMinimumWidth(160);
    row->addWidget(m_menu, 1);
    m_saved = zoom_button(this, "Zsvd", "Zoom to saved setting");
    m_drawing = zoom_button(this, "Zdrg", "Zoom to show whole drawing");
    m_current = zoom_button(this, "Zcur", "Zoom to show selected area");
    row->addWidget(m_saved);
    row->addWidget(m_drawing);
    row->addWidget(m_current);
    connect(m_saved, &QToolButton::clicked, this, [this]() { zoom_command(zoom_saved_id); });
    connect(m_drawing, &QToolButton::clicked, this, [this]() { zoom_command(zoom_drawing_id); });
    connect(m_current, &QToolButton::clicked, this, [this]() { zoom_command(zoom_current_id); });
    // Qt emits activated for a user's choice alone, so filling the menu or calling setCurrentIndex
    // does not lead back into choose_item.
    connect(m_menu, QOverload<int>::of(&QComboBox::activated), this,
            [this](int position) { choose_item(position); });
    fill_menu();
    show_zoom_state();
}

ZtColModRefControlBar::~ZtColModRefControlBar() = default;

void ZtColModRefControlBar::fill_menu() {
    const QSignalBlocker quiet(m_menu);
    m_menu->clear();
    if (m_canvas == nullptr) {
        return;
    }
    // Stays -1 when no item is marked selected; setting it then leaves the box blank instead of on
    // the first item, which Qt makes current as it is added.
    int selected = -1;
    for (const ZtColModRefCanvas_PBC::MenuItem& item : m_canvas->inq_menu()) {
        m_menu->addItem(QString::fromUtf8(item.text.c_str()), item.data);
        if (item.selected) {
            selected = m_menu->count() - 1;
        }
    }
    m_menu->setCurrentIndex(selected);
}

void ZtColModRefControlBar::show_zoom_state() {
    // -1 matches none of the three buttons, so all are unchecked.
    const int state = m_canvas != nullptr ? m_canvas->inq_zoom_state() : -1;
    m_saved->setChecked(state == 0);
    m_drawing->setChecked(state == 1);
    m_current->setChecked(state == 2);
}

void ZtColModRefControlBar::zoom_command(int id) {
    if (m_canvas == nullptr) {
        return;
    }
    switch (id) {
        case zoom_saved_id:
            m_canvas->set_zoom_state(0);
            break;
        case zoom_drawing_id:
            m_canvas->set_zoom_state(1);
            break;
        case zoom_current_id:
            m_canvas->set_zoom_state(2);
            break;
        default:
            return;
    }
    // Qt has already toggled the clicked button: clicking Zsvd in state 0 unchecks it, and this
    // checks it again from the canvas's state.
    show_zoom_state();
}

void ZtColModRefControlBar::choose_item(int position) {
    if (m_canvas == nullptr || position < 0 || position >= m_menu->count()) {
        return;
    }
    m_menu->setCurrentIndex(position);
    // The item's data is passed, not its position, as the items are sorted by text: position 0 may
    // carry entry 3, or -1 for the previous frame.
    m_canvas->menu_choice_changed(m_menu->itemData(position).toInt());
}

QToolButton* ZtColModRefControlBar::inq_button(int id) const {
    switch (id) {
        case zoom_saved_id:
            return m_saved;
        case zoom_drawing_id:
            return m_drawing;
        case zoom_current_id:
            return m_current;
        default:
            return nullptr;
    }
}
