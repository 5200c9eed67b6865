/*
 * Builds the dialog from the wells table and the global preferences, and wires its controls to
 * handlers that act on those same preferences. The form finds controls by id, so the ids given to
 * add_control must be the ones the handlers ask for. Colours and the column order switch take
 * effect in memory at once; the file is written only by save_prefs.
 */
#include "app/OrvanePrefsDialog_qt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/OrvaneColourPrefs.h"
#include "app/WindowLayoutShotbox.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"

namespace {

// The wells as shown, each with its label and the colour index it edits
// (-1 the selected columns, -2 the selected frames).
struct Well {
    int id;
    const char* label;
    int index;
};

// Negative, so they cannot clash with a colour index; apply_colours tells the two kinds apart by
// index >= 0.
constexpr int selected_columns = -1;
constexpr int selected_frames = -2;

// The order here sets both the place in the grid and the order of the set_colour calls. The last
// number is the colour index, not the position: Filter stands third but edits colour 3, and Camera
// stands fifth but edits colour 2.
const Well wells[] = {
    {OrvanePrefsDialog::id_transform_well, "Transform", 0},
    {OrvanePrefsDialog::id_matte_well, "Matte", 1},
    {OrvanePrefsDialog::id_filter_well, "Filter", 3},
    {OrvanePrefsDialog::id_output_well, "Output", 6},
    {OrvanePrefsDialog::id_camera_well, "Camera", 2},
    {OrvanePrefsDialog::id_image_sources_well, "Image Sources", 4},
    {OrvanePrefsDialog::id_pigmora_well, "Pigmora", 5},
    {OrvanePrefsDialog::id_miscellaneous_well, "Miscellaneous", 7},
    {OrvanePrefsDialog::id_selected_columns_well, "Selected Columns", selected_columns},
    {OrvanePrefsDialog::id_selected_frames_well, "Selected Frames", selected_frames},
    {OrvanePrefsDialog::id_trimmed_regions_well, "Trimmed regions", 8}};

// A QPointer turns null when Qt deletes the dialog along with its parent, so the next request
// makes a new one instead of using a dangling pointer.
QPointer<OrvanePrefsDialog>& the_dialog() {
    static QPointer<OrvanePrefsDialog> dialog;
    return dialog;
}

}  // namespace

OrvanePrefsDialog* OrvanePrefsDialog::inq_prefs_dialog(bool make) {
    if (the_dialog() == nullptr && make) {
        KRVApp* app = KRVApp::inq_app();
        the_dialog() = new OrvanePrefsDialog(app != nullptr ? app->inq_main_frame() : nullptr);
    }
    return the_dialog();
}

OrvanePrefsDialog::OrvanePrefsDialog(QWidget* parent) : QDialog(parent), m_form(new KRVForm(this)) {
    setWindowTitle("Preferences");
    setObjectName(KRVForm::id_name(template_id));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_form);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);

    const OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    auto* colours = new QGroupBox("Color Preferences", m_form);
    auto* grid = new QGridLayout(colours);
    // Counts wells, not grid rows. Matte (1) goes to row 0, column 2 with its label in column 3;
    // Camera (4) goes to row 2, column 0; the last well (10) stands alone in row 5.
    int row = 0;
    for (const Well& entry : wells) {
        // The starting colour is set before the signal is connected, so filling a well cannot run
        // apply_colours while later wells do not exist yet.
        auto* well = new KRVColourWell(colours);
        m_form->add_control(entry.id, well);
        if (entry.index == selected_columns) {
            well->set_colour(prefs->inq_selected_column_colour());
        } else if (entry.index == selected_frames) {
            well->set_colour(prefs->inq_selected_frame_colour());
        } else {
            well->set_colour(prefs->inq_colour(entry.index, false));
        }
        // The wells' message: one colour picked applies them all.
        connect(well, &KRVColourWell::colour_changed, this, [this] { apply_colours(); });
        // Two columns of wells, each well beside its label.
        const int column = (row % 2) * 2;
        grid->addWidget(well, row / 2, column);
        grid->addWidget(new QLabel(entry.label, colours), row / 2, column + 1);
        ++row;
    }
    layout->addWidget(colours);

    auto* layouts = new QGroupBox("Window Layouts", m_form);
    auto* layouts_box = new QVBoxLayout(layouts);
    auto* radios = new QHBoxLayout();
    std::vector<int> radio_ids;
    // The ids run on from id_layout_def: i = 0 gives 1020 and i = 9 gives 1029. The next id, 1030,
    // is id_store, so another button needs the ids moved.
    for (int i = 0; i < 10; ++i) {
        const int id = id_layout_def + i;
        auto* radio = new QRadioButton(i == 0 ? QString("def") : QString::number(i), layouts);
        m_form->add_control(id, radio);
        radios->addWidget(radio);
        radio_ids.push_back(id);
    }
    // From here on the ten buttons are addressed as one group through the id of the first,
    // id_layout_def.
    m_form->add_radio_group(radio_ids);
    m_form->set_radio(id_layout_def, 0);
    layouts_box->addLayout(radios);
    auto* layout_buttons = new QHBoxLayout();
    auto* store = new QPushButton("Store", layouts);
    auto* apply = new QPushButton("Apply", layouts);
    m_form->add_control(id_store, store);
    m_form->add_control(id_apply, apply);
    layout_buttons->addWidget(store);
    layout_buttons->addWidget(apply);
    layout_buttons->addStretch();
    layouts_box->addLayout(layout_buttons);
    connect(store, &QPushButton::clicked, this, [this] { store_layout(); });
    connect(apply, &QPushButton::clicked, this, [this] { apply_layout(); });
    layout->addWidget(layouts);

    auto* xsheet = new QGroupBox("XSheet", m_form);
    auto* xsheet_box = new QVBoxLayout(xsheet);
    auto* auto_order = new QCheckBox("Auto Column Order", xsheet);
    m_form->add_control(id_auto_column_order, auto_order);
    m_form->set_check(id_auto_column_order, prefs->inq_auto_column_order());
    xsheet_box->addWidget(auto_order);
    // clicked comes from the user and not from a check state set in code, so the set_check above
    // does not reach the preference.
    connect(auto_order, &QCheckBox::clicked, this, [this] { auto_column_order_clicked(); });
    layout->addWidget(xsheet);

    auto* buttons = new QHBoxLayout();
    auto* save = new QPushButton("Save", m_form);
    auto* ok = new QPushButton("OK", m_form);
    ok->setDefault(true);
    m_form->add_control(id_save, save);
    m_form->add_control(id_ok, ok);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(ok);
    connect(save, &QPushButton::clicked, this, [this] { save_prefs(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons);
}

void OrvanePrefsDialog::apply_colours() {
    OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    auto colour_of = [this](int id) {
        // A well the form cannot give yields a default KRVColour, which is then stored like any
        // other.
        const KRVColourWell* well = m_form->control<KRVColourWell>(id);
        return well != nullptr ? well->inq_colour() : KRVColour();
    };
    // The colour types in the order the dialog shows them.
    for (const Well& entry : wells) {
        // The two negative entries are passed over here and stored after the loop through setters
        // of their own.
        if (entry.index >= 0) {
            prefs->set_colour(entry.index, colour_of(entry.id));
        }
    }
    prefs->set_selected_column_colour(colour_of(id_selected_columns_well));
    prefs->set_selected_frame_colour(colour_of(id_selected_frames_well));
}

// The button's position in the group is the slot number, so "3" gives 3. Position 0 ("def") and
// anything below it give -1.
int OrvanePrefsDialog::inq_layout_slot() const {
    const int index = m_form->inq_radio(id_layout_def);
    return index <= 0 ? -1 : index;
}

void OrvanePrefsDialog::store_layout() {
    OrvaneColourPrefs::inq_global_prefs()->inq_window_layout_shotbox()->store_layout(
        inq_layout_slot());
}

void OrvanePrefsDialog::apply_layout() {
    OrvaneColourPrefs::inq_global_prefs()->inq_window_layout_shotbox()->recall_layout(
        inq_layout_slot());
}

// Qt changes the box before it emits clicked, so the state read here is already the new one.
void OrvanePrefsDialog::auto_column_order_clicked() {
    OrvaneColourPrefs::inq_global_prefs()->set_auto_column_order(
        m_form->inq_check(id_auto_column_order));
}

// The result is not needed here, because save itself reports a failure to the user.
void OrvanePrefsDialog::save_prefs() {
    OrvaneColourPrefs::inq_global_prefs()->save();
}
