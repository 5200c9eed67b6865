/*
 * Builds the controls of the bar and ties each to a command of the drawing window. A control is
 * registered under its id, given its starting value and only then, for lists, check boxes and the
 * frame box, given a handler that reads the value back by id and passes it to the window. Buttons
 * carry no value and go through press. The bar keeps no state beyond its controls, and m_window
 * must outlive it.
 */
#include "drawwindow/DrawingWindowBar_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "drawwindow/DrawingWindow_PBC.h"

namespace {

// Adding the control to the row makes the group its Qt parent, so the group deletes it. The group
// itself has no parent yet; the caller must place it.
QWidget* grouped(const char* title, QWidget* control) {
    auto* group = new QGroupBox(QString::fromUtf8(title));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(2, 0, 2, 0);
    row->addWidget(control);
    return group;
}

}  // namespace

DrawingWindowBar::DrawingWindowBar(DrawingWindow_PBC* window, QWidget* parent)
    : QPRFlexDialogBar(window, parent), m_window(window) {
    setObjectName(QStringLiteral("IDD_DWDIALOGBAR"));
    const struct {
        int id;
        const char* group;
        std::vector<KRVString> items;
    } lists[] = {
        {display_id, "Image Display", {"RGBA", "Alpha", "Line Test", "Value"}},
        {quality_id,
         "Image Quality",
         {"No filters", "Fast Preview", "Preview", "Final 8", "Final 16"}},
        {borders_id, "Image Borders", {"All", "Selected", "None"}},
        {tags_id, "Image Tags", {"All", "Selected", "None"}},
    };
    // The list goes in under its own id and the group around it under id + 10000 (3080 gives
    // 13080), so a lookup by list id finds the list and not its frame. The order of the items
    // matters, because the window gets the bare index: "Preview" is sent as quality 2.
    for (const auto& list : lists) {
        auto* box = new QComboBox;
        KRVForm::add_control(list.id, box);
        add_control(list.id + 10000, grouped(list.group, box), 0);
        set_items(list.id, list.items);
        set_index(list.id, 0);
    }
    const struct {
        int id;
        const char* text;
    } checks[] = {
        {view_selected_id, "View Selected"},
        {action_safe_id, "Action-safe (4:3)"},
        {title_safe_id, "Title-safe (4:3)"},
        {crosshair_id, "Camera-Crosshair"},
    };
    for (const auto& check : checks) {
        add_control(check.id, new QCheckBox(QString::fromUtf8(check.text)), 0);
    }
    // Checked before its handler exists, so building the bar sends nothing to the window.
    set_check(crosshair_id, true);
    const struct {
        int id;
        const char* text;
    } buttons[] = {
        {light_box_id, "L"},     {field_chart_id, "FC"}, {set_view_id, "SV"}, {world_view_id, "W"},
        {fielding_view_id, "R"}, {camera_view_id, "C"},  {node_view_id, "N"},
    };
    for (const auto& button : buttons) {
        auto* push = new QPushButton(QString::fromUtf8(button.text));
        push->setMaximumWidth(32);
        add_control(button.id, push, 0);
        // The id is copied into the handler, as the local array is gone by the time a button is
        // pressed.
        set_change_handler(button.id, [this, id = button.id] { press(id); });
    }
    auto* frame = new QLineEdit;
    frame->setMaximumWidth(60);
    KRVForm::add_control(frame_id, frame);
    add_control(frame_id + 10000, grouped("Frame", frame), 0);
    auto* name = new QLabel;
    KRVForm::add_control(view_node_id, name);
    add_control(view_node_id + 10000, grouped("View Node", name), 1);
    set_text(frame_id, "0");
    // The bar wraps into rows, so a narrow window keeps every label whole.
    wrap_controls();

    // These handlers come after the starting values are set, so index 0 in each list does not
    // overwrite the window's modes during construction.
    set_change_handler(display_id, [this] { m_window->set_render_mode(inq_index(display_id)); });
    set_change_handler(quality_id,
                       [this] { m_window->apply_image_quality(inq_index(quality_id)); });
    set_change_handler(borders_id,
                       [this] { m_window->set_box_mode_from_bar(inq_index(borders_id)); });
    set_change_handler(tags_id, [this] { m_window->set_tag_mode_from_bar(inq_index(tags_id)); });
    set_change_handler(view_selected_id,
                       [this] { m_window->set_view_selected(inq_check(view_selected_id)); });
    set_change_handler(action_safe_id,
                       [this] { m_window->set_show_action_safe(inq_check(action_safe_id)); });
    set_change_handler(title_safe_id,
                       [this] { m_window->set_show_title_safe(inq_check(title_safe_id)); });
    set_change_handler(crosshair_id,
                       [this] { m_window->set_show_crosshair(inq_check(crosshair_id)); });
    // Return applies the typed frame too (the form's commit); the focus
    // stays in the box.
    set_commit_handler(frame_id, [this] { frame_left(); });
}

DrawingWindowBar::~DrawingWindowBar() = default;

// Ids of lists and check boxes fall to the default and do nothing.
void DrawingWindowBar::press(int id) {
    switch (id) {
        case light_box_id:
            m_window->light_box_pressed();
            break;
        case field_chart_id:
            m_window->field_chart_pressed();
            break;
        case set_view_id:
            m_window->open_set_view_panel();
            break;
        case world_view_id:
            m_window->world_view_pressed();
            break;
        // R and C run the same command; the flag true asks for the view from the fielding node.
        case fielding_view_id:
            m_window->camera_view_pressed(true);
            break;
        case camera_view_id:
            m_window->camera_view_pressed(false);
            break;
        case node_view_id:
            m_window->view_node_pressed();
            break;
        case frame_id:
            frame_left();
            break;
        default:
            break;
    }
}

void DrawingWindowBar::frame_left() {
    // Anything but a whole number shows the current frame again.
    bool ok = false;
    // " 12 " gives 12, while "", "1.5" and "12a" fail. "-3" parses, so the range is left to the
    // window to check.
    const int frame = QString::fromUtf8(inq_text(frame_id).c_str()).trimmed().toInt(&ok);
    if (!ok) {
        m_window->show_frame_in_bar();
        return;
    }
    // The typed number counts trimmed frames; the window turns it into a real one.
    m_window->go_to_trimmed_frame(frame);
}
