/*
 * Builds a Qt window of three sliders, a preview and two buttons, and keeps it in step with the
 * shifts held by the base class. A slider change passes through sliders_moved and
 * take_slider_values into set_shifts; the other direction is refresh_ui, which writes the sliders,
 * message, button and picture from the base class's answers. Two flags order this traffic:
 * m_refreshing marks slider changes made by refresh_ui itself, and m_take_pending folds the moves
 * of a drag into one deferred take.
 */
#include "platform/huefixui/ColourCorrectPanel_qt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/rasterkit/KRVPixmap.h"

namespace {

QSlider* make_slider(int low, int high) {
    auto* s = new QSlider(Qt::Horizontal);
    s->setRange(low, high);
    s->setValue(0);
    s->setMinimumWidth(240);
    return s;
}

// A slider with its value written beside it.
QWidget* with_value(QSlider* slider, const char* unit) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* value = new QLabel;
    value->setMinimumWidth(48);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString suffix = QString::fromUtf8(unit);
    auto show = [value, suffix](int v) { value->setText(QString::number(v) + suffix); };
    // valueChanged fires only on a change, so the starting value has to be written by hand. The
    // label is the context object of the connection below, which ends with the label, so the
    // lambda cannot write to a deleted one.
    show(slider->value());
    QObject::connect(slider, &QSlider::valueChanged, value, show);
    layout->addWidget(slider, 1);
    layout->addWidget(value);
    return row;
}

}  // namespace

// Widgets made here without a parent get one when their layout is installed under w, so deleting
// m_window deletes them all; the raw member pointers own nothing.
ColourCorrectPanel::ColourCorrectPanel() : m_window(std::make_unique<QWidget>()) {
    QWidget* w = m_window.get();
    w->setWindowTitle("Color Correct Palette");
    auto* outer = new QVBoxLayout(w);
    m_preview = new QLabel;
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(320, 240);
    m_preview->setStyleSheet("background: #808080;");
    outer->addWidget(m_preview, 1);
    auto* form = new QFormLayout;
    m_hue = make_slider(-180, 180);
    m_saturation = make_slider(-100, 100);
    m_brightness = make_slider(-100, 100);
    form->addRow("Hue:", with_value(m_hue, "\u00b0"));
    form->addRow("Saturation:", with_value(m_saturation, " %"));
    form->addRow("Brightness:", with_value(m_brightness, " %"));
    outer->addLayout(form);
    m_message = new QLabel;
    outer->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_apply = new QPushButton("Apply");
    m_close = new QPushButton("Close");
    buttons->addWidget(m_apply);
    buttons->addWidget(m_close);
    outer->addLayout(buttons);

    for (QSlider* slider : {m_hue, m_saturation, m_brightness}) {
        QObject::connect(slider, &QSlider::valueChanged, w,
                         [this, slider](int) { sliders_moved(slider); });
        // Release takes the final value at once; take_slider_values also clears m_take_pending, so
        // a deferred take still queued then does nothing.
        QObject::connect(slider, &QSlider::sliderReleased, w, [this] { take_slider_values(); });
    }
    QObject::connect(m_apply, &QPushButton::clicked, w, [this] { apply(); });
    QObject::connect(m_close, &QPushButton::clicked, w, [this] { m_window->hide(); });
    refresh_ui();
}

ColourCorrectPanel::~ColourCorrectPanel() = default;

void ColourCorrectPanel::sliders_moved(QSlider* slider) {
    if (m_refreshing) {
        return;
    }
    // Keys, the wheel and setValue change the slider without holding it down, so they are taken
    // immediately.
    if (!slider->isSliderDown()) {
        take_slider_values();
        return;
    }
    if (!m_take_pending) {
        m_take_pending = true;
        // A zero timeout runs when control is back in the event loop. With m_window as context,
        // the call is dropped if the window is deleted first.
        QTimer::singleShot(0, m_window.get(), [this] {
            if (m_take_pending) {
                take_slider_values();
            }
        });
    }
}

void ColourCorrectPanel::take_slider_values() {
    m_take_pending = false;
    set_shifts(m_hue->value(), m_saturation->value(), m_brightness->value());
}

QWidget* ColourCorrectPanel::inq_window() const {
    return m_window.get();
}

void ColourCorrectPanel::refresh_ui() {
    if (!m_hue) {
        return;  // still being built
    }
    // setValue emits valueChanged before it returns. Without the flag, writing the hue would send
    // the new hue with the old saturation and brightness back into set_shifts.
    m_refreshing = true;
    m_hue->setValue(static_cast<int>(inq_hue()));
    m_saturation->setValue(static_cast<int>(inq_saturation()));
    m_brightness->setValue(static_cast<int>(inq_brightness()));
    m_refreshing = false;
    m_message->setText(QString::fromStdString(inq_message().str()));
    m_apply->setEnabled(inq_can_apply());
    const KRVPixmap* p = inq_preview();
    if (p && p->inq_pixel_type() == kPixTypeRGBA8) {
        // This QImage only wraps the pixmap's memory, using its row stride; image.copy() makes the
        // label's picture independent of it.
        QImage image(p->inq_row_RO(0), p->inq_width(), p->inq_height(),
                     static_cast<qsizetype>(p->inq_bytes_per_row()),
                     QImage::Format_RGBA8888_Premultiplied);
        m_preview->setPixmap(QPixmap::fromImage(image.copy()));
    } else {
        m_preview->setPixmap(QPixmap());
        m_preview->setText(inq_has_target() ? "" : "No preview");
    }
}
