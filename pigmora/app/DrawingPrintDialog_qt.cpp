/*
 * Builds a fixed-size print options form in code and moves a Values record into its controls and
 * back. run is the whole path: it constructs the dialog from the caller's values, calls fill,
 * shows it modally and, on acceptance, calls read. In between, change handlers call
 * update_size_controls, which checks the range and palette shown against the four scanned flags
 * copied at construction.
 */
#include "pigmora/app/DrawingPrintDialog_qt.h"

#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/panelkit/KRVForm_qt.h"

namespace {

// Dialog units of the resource to pixels.
constexpr int unit_x = 2;
constexpr int unit_y = 2;

// Position and size are both scaled: (205, 5, 50, 14) becomes (410, 10, 100, 28).
QRect at(int x, int y, int w, int h) {
    return QRect(x * unit_x, y * unit_y, w * unit_x, h * unit_y);
}

template <class T>
T* place(QWidget* parent, const char* text, int x, int y, int w, int h) {
    T* widget = new T(QString::fromUtf8(text), parent);
    widget->setGeometry(at(x, y, w, h));
    return widget;
}

}  // namespace

DrawingPrintDialog::DrawingPrintDialog(const Values& values)
    : m_values(values), m_dialog(std::make_unique<QDialog>()) {
    QDialog* d = m_dialog.get();
    d->setWindowTitle(QStringLiteral("Dialog"));
    d->setFixedSize(267 * unit_x, 76 * unit_y);
    // The form is a child of the dialog, so Qt deletes it with m_dialog and m_form is never
    // deleted here.
    m_form = new KRVForm(d);
    m_form->setGeometry(0, 0, 267 * unit_x, 76 * unit_y);

    auto* ok = place<QPushButton>(m_form, "OK", 205, 5, 50, 14);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    m_form->add_control(1, ok);
    auto* cancel = place<QPushButton>(m_form, "Cancel", 205, 22, 50, 14);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    m_form->add_control(2, cancel);

    place<QLabel>(m_form, "Title", 5, 5, 14, 14);
    auto* title = new QLineEdit(m_form);
    title->setGeometry(at(25, 5, 170, 14));
    m_form->add_control(id_title, title);

    // Each group box keeps its radio buttons exclusive among themselves.
    struct Group {
        const char* caption;
        int x;
        int first_id;
        const char* first;
        const char* second;
        int button_x;
        int first_w, second_w;
    };
    const Group groups[] = {
        {"Range", 5, id_visible_area, "Visible Area", "Drawing", 10, 53, 42},
        {"Mode", 70, id_final, "Final", "Current", 76, 31, 39},
        {"Size", 135, id_best_fit, "Best Fit", "As Scanned", 141, 39, 52},
    };
    for (const Group& g : groups) {
        auto* box = place<QGroupBox>(m_form, g.caption, g.x, 30, 60, 40);
        auto* a = new QRadioButton(QString::fromUtf8(g.first), box);
        // The buttons are children of the box, so the box's x is taken off: for "Range" 10 - 5 =
        // 5.
        a->setGeometry(at(g.button_x - g.x, 10, g.first_w, 10));
        auto* b = new QRadioButton(QString::fromUtf8(g.second), box);
        // "As Scanned" sits one unit left of "Best Fit" in the resource.
        const int second_x = g.first_id == id_best_fit ? g.button_x - 1 : g.button_x;
        b->setGeometry(at(second_x - g.x, 25, g.second_w, 10));
        m_form->add_control(g.first_id, a);
        // Relies on the enum giving the two buttons of a group consecutive ids, such as 1001 and
        // 1002.
        m_form->add_control(g.first_id + 1, b);
        m_form->add_radio_group({g.first_id, g.first_id + 1});
    }
    m_form->add_control(id_show_markup, place<QCheckBox>(m_form, "Show Markup", 200, 45, 60, 10));
    m_form->add_control(id_show_palette, place<QCheckBox>(m_form, "Show Palette", 200, 60, 58, 10));
    // Runs from 1001 to 1008 and so needs the ids to stay contiguous; the title, 1009, is left out
    // because it has no bearing on the size.
    for (int id = id_visible_area; id <= id_show_palette; ++id) {
        m_form->set_change_handler(id, [this] { update_size_controls(); });
    }
}

DrawingPrintDialog::~DrawingPrintDialog() = default;

void DrawingPrintDialog::fill() {
    m_form->set_check(id_show_markup, m_values.show_markup);
    m_form->set_check(id_show_palette, m_values.show_palette);
    m_form->set_text(id_title, m_values.title);
    m_form->set_radio(id_final, m_values.mode_index);
    m_form->set_radio(id_visible_area, m_values.range_index);
    m_form->set_radio(id_best_fit, m_values.size_index);
    // Comes last, since it may overrule the size just set and reads the range and palette checks
    // set above.
    update_size_controls();
}

void DrawingPrintDialog::read(Values& values) const {
    values.show_markup = m_form->inq_check(id_show_markup);
    values.show_palette = m_form->inq_check(id_show_palette);
    values.title = m_form->inq_text(id_title);
    values.mode_index = m_form->inq_radio(id_final);
    values.range_index = m_form->inq_radio(id_visible_area);
    values.size_index = m_form->inq_radio(id_best_fit);
}

void DrawingPrintDialog::update_size_controls() {
    const bool palette = m_form->inq_check(id_show_palette);
    const bool visible = m_form->inq_check(id_visible_area);
    bool allowed;
    // Range and palette pick one of four flags: visible area with palette reads
    // scanned_visible_with_palette. If that is false, "Best Fit" is selected; turning the palette
    // off then reads scanned_visible and may enable the buttons again, but the earlier "As
    // Scanned" choice is not brought back.
    if (visible) {
        allowed = palette ? m_values.scanned_visible_with_palette : m_values.scanned_visible;
    } else {
        allowed = palette ? m_values.scanned_drawing_with_palette : m_values.scanned_drawing;
    }
    if (!allowed) {
        m_form->set_radio(id_best_fit, 0);
    }
    m_form->set_enabled(id_best_fit, allowed);
    m_form->set_enabled(id_as_scanned, allowed);
}

bool DrawingPrintDialog::run(Values& values) {
    DrawingPrintDialog dialog(values);
    dialog.fill();
    if (!KRVFormDialog::run(*dialog.m_dialog, *dialog.m_form)) {
        return false;
    }
    // Overwrites the title, checks and indices; the scanned flags in the caller's record stay as
    // they were.
    dialog.read(values);
    return true;
}
