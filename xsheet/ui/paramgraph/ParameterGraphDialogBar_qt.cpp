/*
 * Builds the controls that set how the parameter graph is shown and turns their state into calls
 * on the window's editor. The constructor takes the fields from the editor, makes the controls and
 * only then installs the handlers; it does not show the fields, so update_data(false) has to
 * follow. A changed option or list reads the check boxes and lists back into the fields and passes
 * on the setting concerned, while the zoom buttons go straight to the editor. Both handlers that
 * read the fields back do nothing while m_filling is set.
 */
#include "xsheet/ui/paramgraph/ParameterGraphDialogBar_qt.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSizePolicy>

#include "xsheet/ui/paramgraph/ParameterFairingEditor.h"
#include "xsheet/ui/paramgraph/ParameterGraphWindow.h"

namespace {

// Entries from this index on are multiples of the frame rate.
constexpr int kFirstRateEntry = 12;

}  // namespace

// With a null window the fields keep their defaults, and the handlers reach no editor.
ParameterGraphDialogBar::ParameterGraphDialogBar(ParameterGraphWindow* window, QWidget* parent)
    : QPRFlexDialogBar(window, parent), m_window(window) {
    // The fields start as the canvas stands: its defaults on the first
    // opening, what it kept when a frame is made again.
    if (ParameterFairingEditor* editor = window ? window->inq_editor() : nullptr) {
        m_marks = editor->inq_marks() ? 1 : 0;
        m_text = editor->inq_text() ? 1 : 0;
        m_lines = editor->inq_lines() ? 1 : 0;
        m_points = editor->inq_points() ? 1 : 0;
        m_units_index = editor->inq_sample_units() == 1 ? 1 : 0;
        const int code = editor->inq_sample_code();
        // The inverse of interval_code: code 1003 gives 12 + 1003 - 1001 = 14, the entry "Frames /
        // Sec x 3", and code 5 gives 4, "5's". A code outside both ranges falls back to the first
        // entry.
        m_interval_index = code >= 1001 && code <= 1004 ? kFirstRateEntry + code - 1001
                           : code >= 1 && code <= 12    ? code - 1
                                                        : 0;
    }
    auto group = [this](int id, const char* title) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(2);
        box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        add_control(id, box, 0);
        return box;
    };
    // The control takes its place from the box's row layout, so it is only registered by id here,
    // through KRVForm's own add_control.
    auto put = [this](QGroupBox* box, int id, QWidget* control) {
        control->setParent(box);
        box->layout()->addWidget(control);
        KRVForm::add_control(id, control);
    };

    QGroupBox* display = group(display_group_id, "Display Options");
    put(display, marks_id, new QCheckBox(QStringLiteral("Marks")));
    put(display, text_id, new QCheckBox(QStringLiteral("Text")));
    put(display, lines_id, new QCheckBox(QStringLiteral("Lines")));
    put(display, points_id, new QCheckBox(QStringLiteral("Points")));

    QGroupBox* samples = group(samples_group_id, "Samples");
    put(samples, units_id, new QComboBox);
    put(samples, interval_id, new QComboBox);
    // The order matters: the index is passed on as the units, 0 for frames and 1 for seconds.
    set_items(units_id, {KRVString("Frames"), KRVString("Seconds")});
    // interval_code works from the index alone, so the twelve plain entries must stay ahead of the
    // rate entries, which start at kFirstRateEntry.
    set_items(interval_id,
              {KRVString("1's"), KRVString("2's"), KRVString("3's"), KRVString("4's"),
               KRVString("5's"), KRVString("6s"), KRVString("7's"), KRVString("8's"),
               KRVString("9's"), KRVString("10's"), KRVString("11's"), KRVString("12's"),
               KRVString("Frames / Sec x 1"), KRVString("Frames / Sec x 2"),
               KRVString("Frames / Sec x 3"), KRVString("Frames / Sec x 4")});

    QGroupBox* x_zoom = group(x_zoom_group_id, "X Zoom");
    put(x_zoom, x_show_all_id, new QPushButton(QStringLiteral("Show All")));
    put(x_zoom, x_zoom_in_id, new QPushButton(QStringLiteral("Zoom In")));
    put(x_zoom, x_zoom_out_id, new QPushButton(QStringLiteral("Zoom Out")));
    QGroupBox* y_zoom = group(y_zoom_group_id, "Y Zoom");
    put(y_zoom, y_show_all_id, new QPushButton(QStringLiteral("Show All")));
    put(y_zoom, y_zoom_in_id, new QPushButton(QStringLiteral("Zoom In")));
    put(y_zoom, y_zoom_out_id, new QPushButton(QStringLiteral("Zoom Out")));
    // The four groups take more than the window's opening width: they go
    // onto as many rows as the width needs, each kept whole.
    wrap_controls();

    // Installed after the lists are filled, so that filling them above cannot run samples_changed.
    for (int id : {marks_id, text_id, lines_id, points_id}) {
        set_change_handler(id, [this, id] { option_clicked(id); });
    }
    set_change_handler(units_id, [this] { samples_changed(); });
    set_change_handler(interval_id, [this] { samples_changed(); });
    // The zoom buttons act on the canvas alone; they do not read the fields.
    auto zoom = [this](int id, void (ParameterFairingEditor::*step)()) {
        // step is captured by value because the handler outlives this constructor; the editor is
        // asked for again at each click.
        set_change_handler(id, [this, step] {
            if (m_window) {
                (m_window->inq_editor()->*step)();
            }
        });
    };
    zoom(x_show_all_id, &ParameterFairingEditor::show_all_x);
    zoom(x_zoom_in_id, &ParameterFairingEditor::zoom_in_x);
    zoom(x_zoom_out_id, &ParameterFairingEditor::zoom_out_x);
    zoom(y_show_all_id, &ParameterFairingEditor::show_all_y);
    zoom(y_zoom_in_id, &ParameterFairingEditor::zoom_in_y);
    zoom(y_zoom_out_id, &ParameterFairingEditor::zoom_out_y);
}

ParameterGraphDialogBar::~ParameterGraphDialogBar() = default;

// Index 0 gives code 1; index 14 gives 1000 + 14 - 12 + 1 = 1003, three times the frame rate.
int ParameterGraphDialogBar::interval_code(int index) {
    if (index >= kFirstRateEntry) {
        return 1000 + index - kFirstRateEntry + 1;
    }
    return index + 1;
}

void ParameterGraphDialogBar::update_data(bool save) {
    if (save) {
        m_marks = inq_check(marks_id) ? 1 : 0;
        m_text = inq_check(text_id) ? 1 : 0;
        m_lines = inq_check(lines_id) ? 1 : 0;
        m_points = inq_check(points_id) ? 1 : 0;
        // A negative index is raised to 0, the first entry; an interval index of -1 would
        // otherwise become code 0, which no entry stands for.
        m_units_index = std::max(0, inq_index(units_id));
        m_interval_index = std::max(0, inq_index(interval_id));
        return;
    }
    // Filling the controls must not read them back half filled.
    m_filling = true;
    // Were the handler to run here without the flag, it would read the Text box into m_text before
    // the next line has set that box.
    set_check(marks_id, m_marks != 0);
    set_check(text_id, m_text != 0);
    set_check(lines_id, m_lines != 0);
    set_check(points_id, m_points != 0);
    set_index(units_id, m_units_index);
    set_index(interval_id, m_interval_index);
    m_filling = false;
}

void ParameterGraphDialogBar::option_clicked(int id) {
    if (m_filling) {
        return;
    }
    // The switch passes on fields, not controls, so the fields have to be brought up to date
    // first.
    update_data(true);
    if (!m_window) {
        return;
    }
    ParameterFairingEditor* editor = m_window->inq_editor();
    switch (id) {
        case marks_id:
            editor->set_marks(m_marks != 0);
            break;
        case text_id:
            editor->set_text(m_text != 0);
            break;
        case lines_id:
            editor->set_lines(m_lines != 0);
            break;
        case points_id:
            editor->set_points(m_points != 0);
            break;
        default:
            break;
    }
}

// Serves both lists, since the editor takes units and interval in one call: "Seconds" with "3's"
// calls set_sample_display(1, 3).
void ParameterGraphDialogBar::samples_changed() {
    if (m_filling) {
        return;
    }
    update_data(true);
    if (m_window) {
        m_window->inq_editor()->set_sample_display(m_units_index, interval_code(m_interval_index));
    }
}
