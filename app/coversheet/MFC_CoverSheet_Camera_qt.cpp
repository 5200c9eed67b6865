/*
 * Edits the field chart, camera and scene-length settings of the cover sheet. The page works on
 * m_values: the window's refreshes and on_set_active fill it, and refresh copies it into the
 * controls. Handlers record the user's choice in m_values first and then call the window, which
 * may write stored values back over it. Numbers are displayed rounded, so the page also remembers
 * each displayed text to tell a real edit from a field that was merely left. Lengths travel as
 * text, and the window does their parsing and formatting.
 */
#include "app/coversheet/MFC_CoverSheet_Camera_qt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/coversheet/CoverSheetWindow_qt.h"
#include "app/coversheet/MFC_CoverSheet_qt.h"
#include "coversheet/CoverSheet.h"

namespace {

// Positions in this list are the numeric types exchanged with the cover sheet, for the field chart
// as well as the camera, so entries cannot be reordered or inserted freely. Position 0, "User
// Defined", is the one that opens the ratio fields for typing.
const std::vector<KRVString>& camera_types() {
    static const std::vector<KRVString> names = {"User Defined",
                                                 "Academy 35mm",
                                                 "TV",
                                                 "HDTV (16:9)",
                                                 "UK Widescreen",
                                                 "US Widescreen / VistaVision",
                                                 "Showscan",
                                                 "Todd-AO / Super Technirama 70",
                                                 "70 mm",
                                                 "Panavision / CinemaScope",
                                                 "CinemaScope 4 Track",
                                                 "MGM Camera 65",
                                                 "Ultra Panavision",
                                                 "Cinerama"};
    return names;
}

// Whole numbers typed in the number fields, truncated and kept inside an
// int.
int whole(double value) {
    // Both tests are negated so that a value that is not a number, which fails every comparison,
    // ends here instead of reaching the cast. Casting such a value, or one outside the range of
    // int, is undefined.
    if (!(value > -2147483648.0)) {
        return -2147483647 - 1;
    }
    if (!(value < 2147483647.0)) {
        return 2147483647;
    }
    // The cast cuts toward zero: 24.9 gives 24 and -3.7 gives -3.
    return static_cast<int>(value);
}

// Numbers as a person reads them: at most three decimals, no trailing
// zeros (an aspect ratio of 0.96 / 0.7 shows as 1.371).
KRVString number_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string shown(text);
    // Zeros are stripped only when there is a decimal point, which also stops the loop: "100.000"
    // becomes "100." and then "100", never "1".
    if (shown.find('.') != std::string::npos) {
        while (shown.back() == '0') {
            shown.pop_back();
        }
        if (shown.back() == '.') {
            shown.pop_back();
        }
    }
    // Small negative values round to zero but keep their sign: -0.0001 prints as "-0.000" and is
    // stripped to "-0".
    if (shown == "-0") {
        shown = "0";
    }
    return KRVString(shown);
}

QLineEdit* number_field() {
    auto* field = new QLineEdit;
    field->setFixedWidth(120);
    return field;
}

}  // namespace

// Builds the controls, fills the choice boxes and only then attaches the handlers, so filling a
// box cannot be taken for an edit. Choice boxes act on change; number and length fields act on
// commit, so half-typed values are not applied.
MFC_CoverSheet_Camera::MFC_CoverSheet_Camera(MFC_CoverSheet* sheet)
    : KRVPropertyPage("Camera Settings"), m_sheet(sheet) {
    setObjectName("MFC_CoverSheet_Camera");
    auto* column = new QVBoxLayout(this);

    auto* chart = new QGroupBox("Field Chart");
    auto* chart_form = new QFormLayout(chart);
    auto* chart_ratio = new QHBoxLayout;
    chart_ratio->addWidget(add_control(chart_ratio_choice_id, new QComboBox), 1);
    chart_ratio->addWidget(add_control(chart_ratio_value_id, number_field()));
    chart_form->addRow("Ratio", chart_ratio);
    chart_form->addRow("Type", add_control(chart_style_id, new QComboBox));
    chart_form->addRow("Field Size", add_control(field_size_id, number_field()));
    column->addWidget(chart);

    auto* camera = new QGroupBox("Camera");
    auto* camera_form = new QFormLayout(camera);
    auto* camera_ratio = new QHBoxLayout;
    camera_ratio->addWidget(add_control(camera_choice_id, new QComboBox), 1);
    camera_ratio->addWidget(add_control(aspect_ratio_id, number_field()));
    camera_form->addRow("Ratio", camera_ratio);
    column->addWidget(camera);

    // Lengths on the left, how they are counted on the right: the page
    // stays low enough for a small main frame.
    auto* length = new QGroupBox("Scene Length");
    auto* length_grid = new QGridLayout(length);
    const std::array<std::pair<const char*, int>, 4> lengths = {
        {{"Trim at Start", start_trim_id},
         {"Active Length", active_length_id},
         {"Trim at End", end_trim_id},
         {"Total Length", total_length_id}}};
    for (int row = 0; row < static_cast<int>(lengths.size()); ++row) {
        length_grid->addWidget(new QLabel(lengths[row].first), row, 0);
        length_grid->addWidget(add_control(lengths[row].second, number_field()), row, 1);
    }
    length_grid->addWidget(new QLabel("Units"), 0, 2);
    // Spans two columns so that the box covers both the number fields below it and their "fps" and
    // "Offset" labels.
    length_grid->addWidget(add_control(units_id, new QComboBox), 0, 3, 1, 2);
    length_grid->addWidget(new QLabel("Frame Rate"), 1, 2);
    length_grid->addWidget(add_control(frame_rate_id, number_field()), 1, 3);
    length_grid->addWidget(new QLabel("fps"), 1, 4);
    length_grid->addWidget(new QLabel("APeg"), 2, 2);
    length_grid->addWidget(add_control(unit_offset_id, number_field()), 2, 3);
    length_grid->addWidget(new QLabel("Offset"), 2, 4);
    length_grid->setColumnStretch(5, 1);
    column->addWidget(length);
    column->addStretch(1);

    set_items(chart_ratio_choice_id, camera_types());
    set_items(camera_choice_id, camera_types());
    set_items(chart_style_id, {"Standard", "5000 Center", "Japanese"});
    set_items(units_id, {"Frames", "Seconds", "Feet"});

    // Unlike the other choice boxes, this one does not compare with the stored type, so every
    // valid choice is passed on. Afterwards the ratio is read back from the cover sheet, so the
    // field shows what is stored for the chart.
    set_change_handler(chart_ratio_choice_id, [this] {
        m_values.chart_type = inq_index(chart_ratio_choice_id);
        if (m_window == nullptr || m_values.chart_type < 0) {
            return;
        }
        m_window->set_field_chart_type(m_values.chart_type);
        enable_ratio_values();
        m_window->field_chart_ratio_changed();
    });
    set_change_handler(chart_style_id, [this] {
        const int style = inq_index(chart_style_id);
        if (m_window == nullptr || style < 0 ||
            style == static_cast<int>(m_window->inq_cover_sheet()->inq_field_chart_style())) {
            return;
        }
        m_values.chart_style = style;
        m_window->set_field_chart_style(style);
    });
    // Choosing the stored type again ends early. Otherwise camera_changed reads type and ratio
    // back from the cover sheet, which replaces any ratio left in m_values.
    set_change_handler(camera_choice_id, [this] {
        const int type = inq_index(camera_choice_id);
        if (m_window == nullptr || type < 0 ||
            type == static_cast<int>(m_window->inq_cover_sheet()->inq_camera_type())) {
            return;
        }
        m_values.camera_type = type;
        m_window->set_camera_type(type);
        enable_ratio_values();
        m_window->camera_changed();
    });
    // The choice is recorded before the window is called, so a refresh during that call already
    // finds the new units.
    set_change_handler(units_id, [this] {
        const int units = inq_index(units_id);
        if (m_window == nullptr || units < 0 ||
            units == m_window->inq_cover_sheet()->inq_length_units()) {
            return;
        }
        m_values.units = units;
        m_window->set_length_units(units);
    });

    // Field size is a whole number in the cover sheet, though the page holds it as a double:
    // typing 12.7 passes on 12. The frame rate is cut the same way, while ratios and the unit
    // offset keep their fractions.
    set_commit_handler(field_size_id, [this] {
        number_committed(field_size_id, m_values.field_size,
                         [this](double v) { m_window->set_field_size(whole(v)); });
    });
    set_commit_handler(chart_ratio_value_id, [this] {
        number_committed(chart_ratio_value_id, m_values.chart_ratio,
                         [this](double v) { m_window->set_field_chart_ratio(v); });
    });
    set_commit_handler(aspect_ratio_id, [this] {
        number_committed(aspect_ratio_id, m_values.aspect_ratio,
                         [this](double v) { m_window->set_aspect_ratio(v); });
    });
    set_commit_handler(frame_rate_id, [this] {
        number_committed(frame_rate_id, m_values.frame_rate,
                         [this](double v) { m_window->set_frame_rate(whole(v)); });
    });
    set_commit_handler(unit_offset_id, [this] {
        number_committed(unit_offset_id, m_values.unit_offset,
                         [this](double v) { m_window->set_unit_offset(v); });
    });
    set_commit_handler(start_trim_id, [this] {
        length_committed(start_trim_id, m_values.start_trim,
                         &CoverSheetWindow_PBC::set_start_trim_text);
    });
    set_commit_handler(end_trim_id, [this] {
        length_committed(end_trim_id, m_values.end_trim, &CoverSheetWindow_PBC::set_end_trim_text);
    });
    // An active length changes the total and leaves the trims alone: with trims of 10 and 5
    // frames, typing 95 asks for a total of 110.
    set_commit_handler(active_length_id, [this] {
        length_committed(active_length_id, m_values.active_length,
                         &CoverSheetWindow_PBC::set_active_length_text);
    });
    set_commit_handler(total_length_id, [this] {
        length_committed(total_length_id, m_values.total_length,
                         &CoverSheetWindow_PBC::set_total_length_text);
    });
}

MFC_CoverSheet_Camera::~MFC_CoverSheet_Camera() = default;

// Call this after writing to inq_values(). The record keeps the new values even when another page
// is in front.
void MFC_CoverSheet_Camera::values_changed() {
    m_sheet->show_if_active(this);
}

// Takes the choices, the aspect ratio and the length texts afresh from the cover sheet. Chart
// ratio, field size, frame rate and unit offset are not read here; they keep what the last refresh
// or commit left in m_values.
void MFC_CoverSheet_Camera::on_set_active() {
    if (m_window == nullptr) {
        return;
    }
    CoverSheet* cover = m_window->inq_cover_sheet();
    m_values.chart_type = static_cast<int>(cover->inq_field_chart_type());
    m_values.chart_style = static_cast<int>(cover->inq_field_chart_style());
    m_values.units = cover->inq_length_units();
    m_values.camera_type = static_cast<int>(cover->inq_camera_type());
    m_values.aspect_ratio = cover->inq_aspect_ratio();
    m_window->length_texts(m_values.start_trim, m_values.active_length, m_values.end_trim,
                           m_values.total_length);
}

// Numbers must go through show_number and not plain set_text, or number_committed would compare
// against an outdated text. The ratio fields are enabled last, from the types just shown.
void MFC_CoverSheet_Camera::refresh() {
    set_index(chart_ratio_choice_id, m_values.chart_type);
    set_index(chart_style_id, m_values.chart_style);
    set_index(camera_choice_id, m_values.camera_type);
    set_index(units_id, m_values.units);
    show_number(chart_ratio_value_id, m_values.chart_ratio);
    show_number(field_size_id, m_values.field_size);
    show_number(aspect_ratio_id, m_values.aspect_ratio);
    show_number(frame_rate_id, m_values.frame_rate);
    show_number(unit_offset_id, m_values.unit_offset);
    set_text(start_trim_id, m_values.start_trim);
    set_text(active_length_id, m_values.active_length);
    set_text(end_trim_id, m_values.end_trim);
    set_text(total_length_id, m_values.total_length);
    // Long ratios show from their first digit.
    for (int id : {chart_ratio_value_id, aspect_ratio_id, unit_offset_id}) {
        if (auto* field = control<QLineEdit>(id)) {
            field->setCursorPosition(0);
        }
    }
    enable_ratio_values();
}

// A ratio can be typed only for type 0, "User Defined"; for the other types the field just
// displays the value. The chart and the camera are judged separately.
void MFC_CoverSheet_Camera::enable_ratio_values() {
    set_enabled(chart_ratio_value_id, m_values.chart_type == 0);
    set_enabled(aspect_ratio_id, m_values.camera_type == 0);
}

// Remembers the exact text put in the field, which number_committed uses to recognise a field the
// user left alone.
void MFC_CoverSheet_Camera::show_number(int id, double value) {
    const KRVString text = number_text(value);
    m_shown_numbers[id] = text;
    set_text(id, text);
}

// Passes a typed number on only if it is a real edit; value is the matching member of m_values and
// is changed in place.
void MFC_CoverSheet_Camera::number_committed(int id, double& value,
                                             const std::function<void(double)>& apply) {
    // The field shows the value rounded: left as shown, it is no edit (the
    // stored value keeps its digits).
    const auto shown = m_shown_numbers.find(id);
    // With a stored ratio of 1.3714285 the field shows "1.371". Without this test, merely leaving
    // the field would parse that text and replace the stored ratio with 1.371.
    if (shown != m_shown_numbers.end() && inq_text(id) == shown->second) {
        return;
    }
    double typed = 0.0;
    if (!inq_double(id, typed)) {
        // Refused by the form, which told the user: the page's value stays.
        show_number(id, value);
        return;
    }
    // Catches the same number written differently, such as "24.0" for 24, which gets past the text
    // comparison.
    if (typed == value || m_window == nullptr) {
        return;
    }
    // Must come before apply. If the window refuses the number, as it does a frame rate of 0, it
    // writes the stored value back into this same variable; assigning afterwards would bring the
    // refused number back.
    value = typed;
    apply(typed);
}

// Compares texts, not numbers, so "0100" in place of "100" still goes to the window, which decides
// whether the length really changes. The setter is a member pointer, so one function serves all
// four length fields.
void MFC_CoverSheet_Camera::length_committed(int id, KRVString& value,
                                             void (CoverSheetWindow::*apply)(const char* text)) {
    const KRVString typed = inq_text(id);
    if (typed == value || m_window == nullptr) {
        return;
    }
    // Set before the call, so that the texts the window writes back after a refusal are the ones
    // that last. The call is given the local copy because such a refresh can rewrite value while
    // the setter is still reading its argument.
    value = typed;
    (m_window->*apply)(typed.c_str());
}
