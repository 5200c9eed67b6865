/*
 * Builds the replay form and carries values between its controls and the panel, which holds the
 * real settings. Build registers the controls under their ids and connects their handlers; a
 * handler passes the user's input to the panel, then, where the panel may refuse or adjust it,
 * reads the panel's value back into the control. Generation brackets the panel's run by locking
 * the controls and unlocking them in a callback. The thumbnail view shows the panel's canvas, a
 * link made in build and cut in the destructor.
 */
#include "app/replay/ReplayPanelFormView_qt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "app/replay/ReplayPanel_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"

namespace {

// Registering the box under its id lets the form's calls by id reach it; the caller still has to
// place it in a layout.
QGroupBox* group(KRVForm* form, int id, const char* title) {
    auto* box = new QGroupBox(QString::fromUtf8(title));
    form->add_control(id, box);
    return box;
}

// An id of 0 makes a label that is not registered and so cannot be reached by id.
QLabel* label(KRVForm* form, int id, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text));
    if (id != 0) {
        form->add_control(id, l);
    }
    return l;
}

QLineEdit* field(KRVForm* form, int id) {
    auto* e = new QLineEdit;
    e->setMaximumWidth(90);
    e->setMinimumHeight(e->sizeHint().height());
    form->add_control(id, e);
    return e;
}

QRadioButton* radio(KRVForm* form, int id, const char* text) {
    auto* r = new QRadioButton(QString::fromUtf8(text));
    form->add_control(id, r);
    return r;
}

// The ids taken off while a generation runs (width and height too).
const int k_locked_ids[] = {1001, 1003, 1004, 1006, 1007, 1008, 1009, 1010,
                            1011, 1012, 1017, 1018, 1022, 1023, 1036, 1037};

}  // namespace

// The panel must not be null and must already have its canvas, because build asks for it.
ReplayPanelFormView::ReplayPanelFormView(ReplayPanel* panel, QWidget* parent)
    : KRVForm(parent), m_panel(panel) {
    build();
}

// The view is a child widget and still exists here, since Qt deletes children after this body has
// run. The canvas is the panel's, so the link is cut before the view goes.
ReplayPanelFormView::~ReplayPanelFormView() {
    if (m_view != nullptr) {
        m_view->set_partner(nullptr);
    }
}

void ReplayPanelFormView::build() {
    // The controls in a column at the left, the thumbnail taking the rest.
    auto* columns = new QHBoxLayout(this);
    auto* layout = new QVBoxLayout;
    layout->setSpacing(4);
    columns->addLayout(layout);

    QGroupBox* range = group(this, 1016, "Frame Range");
    auto* range_row = new QHBoxLayout(range);
    range_row->addWidget(label(this, 1017, "Start:"));
    range_row->addWidget(field(this, id_start));
    range_row->addWidget(label(this, 1018, "Finish:"));
    range_row->addWidget(field(this, id_finish));
    layout->addWidget(range);

    QGroupBox* size = group(this, 1021, "Frame Size");
    auto* size_grid = new QGridLayout(size);
    auto* choice = new QComboBox;
    add_control(id_size, choice);
    size_grid->addWidget(choice, 0, 0, 1, 4);
    size_grid->addWidget(label(this, 1022, "Width"), 1, 0);
    size_grid->addWidget(field(this, id_width), 1, 1);
    size_grid->addWidget(label(this, 1023, "Height"), 1, 2);
    size_grid->addWidget(field(this, id_height), 1, 3);
    layout->addWidget(size);
    std::vector<KRVString> presets;
    // The count includes the closing "Custom Size" entry, so the list gets 13 items, and an item's
    // index is its panel preset number minus one.
    for (int i = 0; i < ReplayPanel_PBC::inq_size_preset_count(); ++i) {
        presets.push_back(ReplayPanel_PBC::inq_size_preset_text(i));
    }
    set_items(id_size, presets);

    QGroupBox* setup = group(this, 1024, "Frame Setup");
    auto* setup_grid = new QGridLayout(setup);
    setup_grid->addWidget(label(this, 1025, "Samples:"), 0, 0);
    setup_grid->addWidget(field(this, id_step), 0, 1);
    setup_grid->addWidget(radio(this, id_camera, "Camera"), 1, 0);
    setup_grid->addWidget(radio(this, id_current, "Current"), 1, 1);
    setup_grid->addWidget(radio(this, id_anti_alias, "Anti-Alias"), 2, 0);
    setup_grid->addWidget(radio(this, id_fast, "Fast"), 2, 1);
    setup_grid->addWidget(radio(this, id_normal, "Normal"), 3, 0);
    setup_grid->addWidget(radio(this, id_restrict, "Restrict"), 3, 1);
    // Each pair is a radio group of its own, not one with the others in
    // the box.
    for (int first : {id_camera, id_anti_alias, id_normal}) {
        // The ids of a pair must be consecutive, as the second button is found with first + 1.
        // From here on set_radio names a pair by its first id and picks a button with index 0 or
        // 1.
        auto* g = new QButtonGroup(this);
        g->addButton(control<QRadioButton>(first));
        g->addButton(control<QRadioButton>(first + 1));
        add_radio_group({first, first + 1});
    }
    layout->addWidget(setup);

    QGroupBox* actions = group(this, 1030, "Actions");
    auto* actions_row = new QHBoxLayout(actions);
    auto* generate = new QPushButton(QStringLiteral("Generate Replay"));
    add_control(id_generate, generate);
    auto* stop = new QPushButton(QStringLiteral("Stop Replay"));
    add_control(id_stop, stop);
    actions_row->addWidget(generate);
    actions_row->addWidget(stop);
    layout->addWidget(actions);

    QGroupBox* progress = group(this, 1031, "Progress");
    auto* progress_row = new QHBoxLayout(progress);
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setValue(0);
    add_control(id_progress, bar);
    progress_row->addWidget(bar, 1);
    progress_row->addWidget(label(this, id_counter, "1"));
    layout->addWidget(progress);

    QGroupBox* thumbnail = group(this, 1034, "Thumbnail @ View Ratio");
    auto* thumbnail_box = new QVBoxLayout(thumbnail);
    m_view = new GraphicCanvasView;
    m_view->setMinimumSize(240, 180);
    m_view->setFrameShape(QFrame::Box);
    add_control(id_thumbnail, m_view);
    m_view->set_partner(m_panel->get_canvas());
    thumbnail_box->addWidget(m_view);
    columns->addWidget(thumbnail, 1);
    layout->addStretch(1);

    // All five fields share commit_field; the id is captured by value because the loop variable
    // changes and is gone by the time a handler runs.
    for (int id : {id_start, id_finish, id_width, id_height, id_step}) {
        set_commit_handler(id, [this, id] { commit_field(id); });
    }
    // Connected after the list has been filled, so filling it cannot reach size_chosen.
    set_change_handler(id_size, [this] { size_chosen(); });
    set_change_handler(id_camera, [this] { m_panel->set_camera_view(true); });
    set_change_handler(id_current, [this] {
        // The panel renders within this call, and its prepare_view turns the camera view back on
        // when there is no drawing canvas. The flag is therefore read only afterwards.
        m_panel->set_camera_view(false);
        // Without a drawing window the camera's view is used all the same.
        set_radio(id_camera, m_panel->inq_camera_view() ? 0 : 1);
    });
    set_change_handler(id_anti_alias, [this] { m_panel->set_fast(false); });
    set_change_handler(id_fast, [this] { m_panel->set_fast(true); });
    set_change_handler(id_normal, [this] { m_panel->set_normal_render(true); });
    set_change_handler(id_restrict, [this] { m_panel->set_normal_render(false); });
    set_change_handler(id_generate, [this] { generate_clicked(); });
    set_change_handler(id_stop, [this] { m_panel->stop_generating(); });
    // Nothing is running yet, so there is nothing to stop.
    set_enabled(id_stop, false);
}

void ReplayPanelFormView::fill() {
    // Index 1 is the second entry, Square half-PAL 384x288. The two fields below show the panel's
    // own numbers.
    set_index(id_size, 1);
    set_int(id_width, m_panel->inq_width());
    set_int(id_height, m_panel->inq_height());
    // Index 1 selects the second button of a pair, here "Fast"; for the camera pair it is
    // "Current" and for the last pair "Restrict".
    set_radio(id_anti_alias, m_panel->inq_fast() ? 1 : 0);
    set_radio(id_camera, m_panel->inq_camera_view() ? 0 : 1);
    set_radio(id_normal, m_panel->inq_restricted() ? 1 : 0);
    set_int(id_step, m_panel->inq_step());
    set_int(id_start, static_cast<int>(m_panel->inq_first_frame()));
    set_int(id_finish, static_cast<int>(m_panel->inq_last_frame()));
    enable_size_fields();
}

// Width and height can be typed only while "Custom Size" is chosen; with a preset they just show
// its numbers.
void ReplayPanelFormView::enable_size_fields() {
    set_enabled(id_width, m_panel->inq_custom_size());
    set_enabled(id_height, m_panel->inq_custom_size());
}

void ReplayPanelFormView::size_chosen() {
    // The list counts from 0 and the panel's presets from 1: index 0 becomes preset 1, 768x576,
    // and index 12 becomes 13, "Custom Size", which keeps the present size.
    m_panel->set_size_preset(inq_index(id_size) + 1);
    set_int(id_width, m_panel->inq_width());
    set_int(id_height, m_panel->inq_height());
    enable_size_fields();
}

// Whatever was typed, the field ends up showing what the panel holds. For the sample step, 40
// comes back as 25 because the panel limits it, and "12abc" brings back the old value because
// toInt accepts whole numbers only.
void ReplayPanelFormView::commit_field(int id) {
    // Read leniently: a field that is not a number shows the panel's value
    // again, as any refused value does.
    bool ok = false;
    auto* edit = control<QLineEdit>(id);
    const int typed = edit != nullptr ? edit->text().trimmed().toInt(&ok) : 0;
    switch (id) {
        case id_start:
            // The sign is tested before the cast, since a negative number would turn into a huge
            // unsigned one.
            if (ok && typed > 0) {
                m_panel->set_first_frame(static_cast<unsigned>(typed));
            }
            set_int(id, static_cast<int>(m_panel->inq_first_frame()));
            break;
        case id_finish:
            // Passed on signed, without a test here, because set_last_frame itself refuses
            // anything below 1.
            if (ok) {
                m_panel->set_last_frame(typed);
            }
            set_int(id, static_cast<int>(m_panel->inq_last_frame()));
            break;
        case id_width:
            if (ok && typed > 0) {
                m_panel->set_width(typed);
            }
            set_int(id, m_panel->inq_width());
            break;
        case id_height:
            if (ok && typed > 0) {
                m_panel->set_height(typed);
            }
            set_int(id, m_panel->inq_height());
            break;
        case id_step:
            if (ok) {
                m_panel->set_step(typed);
            }
            set_int(id, m_panel->inq_step());
            break;
        default:
            break;
    }
}

// "Stop Replay" is enabled exactly when the others are not. Enabling also unlocks width and height
// whatever the size choice, so enable_size_fields has to follow.
void ReplayPanelFormView::set_controls_enabled(bool enabled) {
    for (int id : k_locked_ids) {
        set_enabled(id, enabled);
    }
    set_enabled(id_stop, !enabled);
    set_enabled(id_generate, enabled);
}

void ReplayPanelFormView::generate_clicked() {
    // A second click during a run must leave before the controls are touched, as run_generation
    // would return without calling the callback.
    if (m_panel->inq_generating()) {
        return;
    }
    set_controls_enabled(false);
    // The controls come back before any command deferred meanwhile runs.
    m_panel->run_generation([this] {
        set_controls_enabled(true);
        // Locks width and height again if a preset is chosen, since the line above has enabled
        // them.
        enable_size_fields();
    });
}

void ReplayPanelFormView::set_progress(int percent) {
    // The bar runs from 0 to 100; without a registered bar the call does nothing.
    if (auto* bar = control<QProgressBar>(id_progress)) {
        bar->setValue(percent);
    }
}

void ReplayPanelFormView::set_counter(const KRVString& text) {
    set_text(id_counter, text);
}
