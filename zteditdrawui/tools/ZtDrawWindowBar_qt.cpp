/*
 * Builds the painting window's strip of zoom, autofill and jogging controls and turns what the
 * user does there into calls on the window or its canvas. The constructor wires every signal; the
 * handlers look the window and canvas up at the moment of use, so they go quiet once forget_window
 * has run. Zoom readings come back in two steps, stored by set_pending_zoom and written to the box
 * by show_pending_zoom. Changes the code itself makes to the combo boxes run under a
 * QSignalBlocker, so they do not look like choices to listeners.
 */
#include "zteditdrawui/tools/ZtDrawWindowBar_qt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_PBC.h"

namespace {

// The decimal id becomes the object name, so findChild can reach a control by its number.
QString id_name(int id) {
    return QString::number(id);
}

// Returns the layout inside the new box, not the box. Widgets added to it are reparented to the
// box, so controls created with the bar as parent end up one level deeper.
QHBoxLayout* group(QWidget* parent, QHBoxLayout* row, const char* title) {
    auto* box = new QGroupBox(title, parent);
    auto* inner = new QHBoxLayout(box);
    inner->setContentsMargins(3, 0, 3, 0);
    inner->setSpacing(2);
    row->addWidget(box);
    return inner;
}

// A 16 x 16 icon button; the text names it where no icon shows.
QToolButton* tool_button(QWidget* parent, int id, const char* text, const char* tip,
                         QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(id_name(id));
    button->setText(text);
    button->setToolTip(tip);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

}  // namespace

ZtDrawWindowBar::ZtDrawWindowBar(ZtDrawWindow_PBC* window, QWidget* parent)
    : QWidget(parent), m_window(window) {
    setWindowTitle("Painting Window controls");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(4);

    QHBoxLayout* zoom = group(this, row, "Zoom");
    struct ZoomButton {
        int id;
        const char* text;
        const char* tip;
        QStyle::StandardPixmap icon;
    };
    const ZoomButton zoom_buttons[] = {
        {save_zoom_id, "Save zoom", "Save current zoom setting", QStyle::SP_DialogSaveButton},
        {zoom_to_saved_id, "Zoom to saved", "Zoom to saved setting", QStyle::SP_ArrowBack},
        {zoom_to_drawing_id, "Zoom to drawing", "Zoom to show whole drawing",
         QStyle::SP_TitleBarMaxButton}};
    for (const ZoomButton& b : zoom_buttons) {
        QToolButton* button = tool_button(this, b.id, b.text, b.tip, b.icon);
        zoom->addWidget(button);
        // Copied because b refers to an array that is gone when the constructor returns, while the
        // lambda lives on.
        const int id = b.id;
        connect(button, &QToolButton::clicked, this, [this, id]() {
            give_focus_to_canvas();
            ZtDrawCanvas* canvas = m_window != nullptr ? m_window->inq_drawcanvas() : nullptr;
            if (canvas == nullptr) {
                return;
            }
            if (id == save_zoom_id) {
                canvas->save_zoom();
            } else if (id == zoom_to_saved_id) {
                canvas->zoom_to_saved();
            } else {
                canvas->zoom_to_win();
            }
        });
    }
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(id_name(zoom_box_id));
    // The field shows zooms the list does not hold ("13%"), and takes no
    // typing: zooms are chosen from the list.
    m_zoom->setEditable(true);
    // Has to follow setEditable(true): before that the box has no line edit and lineEdit() is
    // null.
    m_zoom->lineEdit()->setReadOnly(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    // Return in the field would complete "40%" to the entry "400%", which
    // the box would then read with the view still at 40 %.
    m_zoom->setCompleter(nullptr);
    // The value travels as item data and reaches zoom_abs_ui unchanged: a percentage for the fixed
    // zooms, 2 or -2 for a step in or out.
    const struct {
        const char* text;
        int value;
    } zoom_entries[] = {{"50%", 50},   {"100%", 100},    {"200%", 200}, {"400%", 400},
                        {"800%", 800}, {"Zoom out", -2}, {"Zoom in", 2}};
    for (const auto& e : zoom_entries) {
        m_zoom->addItem(e.text, e.value);
    }
    // Adding the first entry made it current and put "50%" in the field; cleared so the box claims
    // no zoom before one is shown.
    m_zoom->setEditText(QString());
    m_zoom->setMinimumWidth(84);
    zoom->addWidget(m_zoom);
    // activated fires for user choices only, and also when the current entry is picked again,
    // which currentIndexChanged would miss.
    connect(m_zoom, QOverload<int>::of(&QComboBox::activated), this,
            [this](int position) { choose_zoom(position); });

    QHBoxLayout* autofill = group(this, row, "Autofill");
    m_autofill = new QPushButton("Autofill", this);
    m_autofill->setObjectName(id_name(autofill_id));
    m_from = new QPushButton("From", this);
    m_from->setObjectName(id_name(from_id));
    m_source = new QComboBox(this);
    m_source->setObjectName(id_name(source_list_id));
    // Position 0 must stay this entry: select_source tests for it and forget_named_source falls
    // back to it.
    m_source->addItem("Previous");
    m_source->setMinimumWidth(90);
    autofill->addWidget(m_autofill);
    autofill->addWidget(m_from);
    autofill->addWidget(m_source);
    connect(m_autofill, &QPushButton::clicked, this, [this]() {
        give_focus_to_canvas();
        if (m_window != nullptr) {
            m_window->autofill();
        }
    });
    connect(m_from, &QPushButton::clicked, this, [this]() {
        give_focus_to_canvas();
        choose_source_from_current();
    });
    connect(m_source, QOverload<int>::of(&QComboBox::activated), this,
            [this](int position) { select_source(position); });

    QHBoxLayout* jogging = group(this, row, "Jogging");
    m_jog_bwd =
        tool_button(this, jog_bwd_id, "JOGBWD", "Play backward", QStyle::SP_MediaSeekBackward);
    m_jog_stop = tool_button(this, jog_stop_id, "JOGSTOP", "Stop", QStyle::SP_MediaStop);
    m_jog_fwd = tool_button(this, jog_fwd_id, "JOGFWD", "Play forward", QStyle::SP_MediaPlay);
    for (QToolButton* button : {m_jog_bwd, m_jog_stop, m_jog_fwd}) {
        button->setCheckable(true);
        jogging->addWidget(button);
    }
    connect(m_jog_bwd, &QToolButton::clicked, this, [this]() { jog(jog_bwd_id); });
    connect(m_jog_stop, &QToolButton::clicked, this, [this]() { jog(jog_stop_id); });
    connect(m_jog_fwd, &QToolButton::clicked, this, [this]() { jog(jog_fwd_id); });
    m_speed = new QSlider(Qt::Horizontal, this);
    m_speed->setObjectName(id_name(speed_slider_id));
    m_speed->setRange(1, 25);
    m_speed->setValue(25);
    m_speed->setMaximumWidth(50);
    jogging->addWidget(m_speed);
    jogging->addWidget(new QLabel("Max fps:", this));
    m_speed_text = new QLabel("25", this);
    m_speed_text->setObjectName(id_name(speed_text_id));
    jogging->addWidget(m_speed_text);
    row->addStretch(1);
}

ZtDrawWindowBar::~ZtDrawWindowBar() = default;

// The window pointer is not owned, so this has to run before the window is destroyed if the bar
// outlives it.
void ZtDrawWindowBar::forget_window() {
    m_window = nullptr;
}

// Only stores the text; of several calls before the next show_pending_zoom, the last one wins.
void ZtDrawWindowBar::set_pending_zoom(const QString& text) {
    m_pending_zoom = text;
    m_zoom_dirty = true;
}

void ZtDrawWindowBar::show_pending_zoom() {
    if (!m_zoom_dirty) {
        return;
    }
    m_zoom_dirty = false;
    const QSignalBlocker quiet(m_zoom);
    // As after a choice: the arrow keys step on from the zoom in force.
    if (const int entry = m_zoom->findText(m_pending_zoom); entry >= 0) {
        m_zoom->setCurrentIndex(entry);
    }
    // Comes after setCurrentIndex, which writes the entry's own text. For "13%" no entry matches,
    // so the index stays and only the field changes.
    m_zoom->setEditText(m_pending_zoom);
}

// For an editable box this is the field's text, which may match no entry.
QString ZtDrawWindowBar::inq_zoom_text() const {
    return m_zoom->currentText();
}

void ZtDrawWindowBar::set_autofill_enabled(bool on) {
    m_autofill->setEnabled(on);
}

bool ZtDrawWindowBar::inq_autofill_enabled() const {
    return m_autofill->isEnabled();
}

// The old named entry goes first, so the list holds at most one: with "Previous" and A, choosing B
// removes A at position 1 and puts B there. When no drawing can be borrowed, the box stays on
// "Previous".
void ZtDrawWindowBar::choose_source_from_current() {
    if (m_window == nullptr) {
        return;
    }
    forget_named_source();
    m_window->set_autofill_source_to_current();
    DrawingBorrow d(m_window->inq_autofill_source());
    if (d) {
        const QSignalBlocker quiet(m_source);
        m_source->addItem(QString::fromUtf8(d->inq_name().c_str()));
        m_named_source = m_source->count() - 1;
        m_source->setCurrentIndex(m_named_source);
    }
}

// Touches only the box; the window's autofill mode is left as it is. The range check also covers
// -1, meaning no named entry.
void ZtDrawWindowBar::forget_named_source() {
    const QSignalBlocker quiet(m_source);
    if (m_named_source >= 0 && m_named_source < m_source->count()) {
        m_source->removeItem(m_named_source);
    }
    m_named_source = -1;
    m_source->setCurrentIndex(0);
}

QStringList ZtDrawWindowBar::inq_source_entries() const {
    QStringList entries;
    for (int i = 0; i < m_source->count(); ++i) {
        entries << m_source->itemText(i);
    }
    return entries;
}

// Sets the index itself, so a direct call shows the same result as a pick from the list. Position
// 0 passes true to set_autofill_mode, any other position false.
void ZtDrawWindowBar::select_source(int position) {
    if (position < 0 || position >= m_source->count()) {
        return;
    }
    {
        const QSignalBlocker quiet(m_source);
        m_source->setCurrentIndex(position);
    }
    if (m_window != nullptr) {
        m_window->set_autofill_mode(position == 0);
    }
}

void ZtDrawWindowBar::choose_zoom(int position) {
    if (position < 0 || position >= m_zoom->count()) {
        return;
    }
    ZtDrawCanvas* canvas = m_window != nullptr ? m_window->inq_drawcanvas() : nullptr;
    if (canvas != nullptr) {
        // Position 1 sends 100, position 5 ("Zoom out") sends -2.
        canvas->zoom_abs_ui(m_zoom->itemData(position).toInt());
    }
    // "Zoom in" at the closest zoom changes nothing; the box still reads a
    // zoom, not the entry's name. Shown before the keyboard leaves the box,
    // which would otherwise enter the entry's text once more.
    show_zoom_in_force();
    give_focus_to_canvas();
}

// Reads the canvas directly and leaves any pending text waiting. Without a canvas or a displayed
// drawing the text is empty, matches no entry, and just clears the field.
void ZtDrawWindowBar::show_zoom_in_force() {
    ZtDrawCanvas* canvas = m_window != nullptr ? m_window->inq_drawcanvas() : nullptr;
    QString text;
    if (canvas != nullptr && canvas->inq_displaydraw() != nullptr) {
        text = QString::fromUtf8(ZtDrawCanvas::zoom_factor_text(canvas->inq_zoom_factor()).c_str());
    }
    // The entry reading the same is made current, so the arrow keys step
    // on from the zoom in force and the box's own handling of the lost
    // keyboard finds nothing to pick.
    const QSignalBlocker quiet(m_zoom);
    if (const int entry = m_zoom->findText(text); entry >= 0) {
        m_zoom->setCurrentIndex(entry);
    }
    m_zoom->setEditText(text);
}

void ZtDrawWindowBar::give_focus_to_canvas() {
    ZtDrawCanvas* canvas = m_window != nullptr ? m_window->inq_drawcanvas() : nullptr;
    if (canvas == nullptr) {
        return;
    }
    // A partner that is null or of another type fails the cast, and the focus stays where it was.
    if (auto* view = dynamic_cast<GraphicCanvasView*>(canvas->inq_partner())) {
        view->setFocus();
    }
}

void ZtDrawWindowBar::jog(int id) {
    give_focus_to_canvas();
    // Qt has already toggled the clicked button by now. Clicking forward while it is down would
    // release it, so the states are set again from the id; stop never stays down. setChecked emits
    // no clicked, so this does not call itself.
    m_jog_bwd->setChecked(id == jog_bwd_id);
    m_jog_fwd->setChecked(id == jog_fwd_id);
    m_jog_stop->setChecked(false);
    if (m_window == nullptr) {
        return;
    }
    if (id == jog_bwd_id) {
        m_window->jog_bwd();
    } else if (id == jog_fwd_id) {
        m_window->jog_fwd();
    } else {
        m_window->jog_stop();
    }
}
