/*
 * Puts the trace brush's settings into a Qt dialog and keeps the two in step both ways. A moved
 * control stores its value through a base class setter and calls update(), which rebuilds the
 * brush and then writes the settings back to the controls. Values set elsewhere arrive through the
 * same update(), run by the system auto update. Dialog and canvas are made together at the first
 * show.
 */
#include "zteditdrawui/tools/TracedLineQualityWin_qt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/krvlib/KRVColour.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "zteditdrawui/tools/KeptToolDialog_qt.h"

namespace {

// Averages channels on the 0 to 1 scale that the colour handler multiplies by 255: red 1, green
// 0.5 and blue 0 give 0.5, passed on as 127.
double grey_of(const KRVColour& c) {
    return (c.inq_red() + c.inq_green() + c.inq_blue()) / 3.0;
}

}  // namespace

TracedLineQualityWin::TracedLineQualityWin() {
    set_title("Traced Line Quality");
    // Trace Sample and the erase tools change the width while the window is
    // shut: the brush the tools stamp with, and the open dialog's sliders,
    // follow at the next idle pass.
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

TracedLineQualityWin::~TracedLineQualityWin() {
    // The update list was given this object's address, so the entry must go before the object
    // does.
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    // The view goes with the dialog, the preview graphic with the canvas.
    m_dialog.reset();
    // Needs the canvas alive, since the graphic is taken out of its display list. Left to
    // themselves, the members would go in reverse order of declaration, the canvas before the
    // dialog that holds its view.
    init_canvas(nullptr);
    m_canvas.reset();
}

// The scale runs backwards and the cast cuts off the fraction: 255 gives 0, 0 gives 100, and 26
// gives 89.8, so 89.
int TracedLineQualityWin::smoothness_to_slider(double smoothness) {
    return static_cast<int>(100.0 - smoothness * 100.0 / 255.0);
}

// Not an exact inverse: position 89 gives about 28.05, though smoothness 26 also maps to 89.
double TracedLineQualityWin::slider_to_smoothness(int position) {
    return 255.0 - position * 2.55;
}

bool TracedLineQualityWin::inq_is_visible() const {
    return m_dialog && m_dialog->isVisible();
}

void TracedLineQualityWin::build_dialog() {
    m_dialog = std::make_unique<KeptToolDialog>("Traced Line Quality");
    KRVForm* form = m_dialog.get();
    auto* column = new QVBoxLayout(form);

    m_canvas = std::make_unique<GraphicCanvas>();
    GraphicCanvasView* view = m_canvas->create_view(form);
    view->setFixedSize(preview_size, preview_size);
    form->add_control(preview_control, view);
    column->addWidget(view, 0, Qt::AlignHCenter);

    auto* group = new QGroupBox("Line Style", form);
    form->add_control(1000, group);
    auto* grid = new QGridLayout(group);
    auto* width = new QSlider(Qt::Horizontal, group);
    width->setRange(min_width, max_width);
    auto* smooth = new QSlider(Qt::Horizontal, group);
    smooth->setRange(0, 100);
    grid->addWidget(form->add_control(1003, new QLabel("Line Width", group)), 0, 0);
    grid->addWidget(form->add_control(width_slider, width), 0, 1);
    grid->addWidget(form->add_control(1004, new QLabel("Smoothness", group)), 1, 0);
    grid->addWidget(form->add_control(smoothness_slider, smooth), 1, 1);
    column->addWidget(group);

    auto* well = new KRVColourWell(form);
    well->setMinimumHeight(30);
    well->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(form->add_control(grey_well, well));

    // Connected only after the ranges are set: a new slider stands at 0 and setRange moves it to
    // 1, which would otherwise be stored as the line width.
    QObject::connect(width, &QSlider::valueChanged, form, [this](int position) {
        set_line_width(position);
        update();
    });
    QObject::connect(smooth, &QSlider::valueChanged, form, [this](int position) {
        set_smoothness(static_cast<float>(slider_to_smoothness(position)));
        update();
    });
    QObject::connect(well, &KRVColourWell::colour_changed, form, [this](const KRVColour& c) {
        set_grey_value(static_cast<int>(grey_of(c) * 255.0));
        update();
    });

    init_canvas(m_canvas.get());
    set_needs_ui_update(true);
}

void TracedLineQualityWin::show() {
    if (!m_dialog) {
        build_dialog();
        update();
    }
    m_dialog->show();
    m_dialog->raise();
}

void TracedLineQualityWin::update() {
    TracedLineQualityWin_PBC::update();
    // The brush is already up to date here, dialog or not; without a dialog the flag stays set.
    if (!inq_needs_ui_update() || !m_dialog) {
        return;
    }
    // Setting the controls must not come back as user changes: the
    // smoothness slider's steps are coarser than the value.
    if (auto* well = m_dialog->control<KRVColourWell>(grey_well)) {
        KRVColour c = well->inq_colour();
        c.set_gray(inq_grey_value() / 255.0);
        well->set_colour(c);
    }
    if (auto* width = m_dialog->control<QSlider>(width_slider)) {
        const QSignalBlocker block(width);
        width->setValue(inq_line_width());
    }
    if (auto* smooth = m_dialog->control<QSlider>(smoothness_slider)) {
        const QSignalBlocker block(smooth);
        smooth->setValue(smoothness_to_slider(inq_smoothness()));
    }
    set_needs_ui_update(false);
}
