/*
 * Builds the preferences panel in code and ties its controls to a PigmoraPrefs object that it does
 * not own. An edit runs from a control's handler to the matching *_changed method of the
 * preferences and then to update_save_button. In the other direction, fill copies the preference
 * values into the controls, with m_filling set so that the handlers ignore changes the panel makes
 * itself. Window layouts are kept by the window manager, and the preferences only hold a flag
 * saying that one is waiting to be saved.
 */
#include "pigmora/app/PigmoraPrefsDialog_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "pigmora/app/PigmoraPrefs.h"
#include "platform/krvlib/KRVUnitType.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVWindowManager.h"

namespace {

// Slot i has the control id id_first_slot + i, so ten slots take 2054 to 2063 and end just below
// id_background at 2064. One more slot would collide with it.
constexpr int slot_count = 10;

}  // namespace

PigmoraPrefsDialog::PigmoraPrefsDialog(PigmoraPrefs* prefs, QWidget* parent)
    : m_prefs(prefs), m_dialog(new QDialog(parent, Qt::Tool)), m_form(new KRVForm(m_dialog)) {
    m_dialog->setWindowTitle(QStringLiteral("Pigmora Preferences"));
    auto* outer = new QVBoxLayout(m_dialog);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(m_form);
    auto* layout = new QVBoxLayout(m_form);

    auto* display = new QGroupBox(QStringLiteral("Display Options"), m_form);
    auto* grid = new QGridLayout(display);
    grid->addWidget(m_form->add_control(id_names, new QCheckBox(QStringLiteral("Palette Names"))),
                    0, 0);
    grid->addWidget(
        m_form->add_control(id_shortcuts, new QCheckBox(QStringLiteral("Palette Shortcuts"))), 0,
        1);
    grid->addWidget(new QLabel(QStringLiteral("Number of rows of text for palette names")), 1, 0);
    grid->addWidget(m_form->add_control(id_rows_text, new QLineEdit), 1, 1);
    grid->addWidget(
        m_form->add_control(id_peg_letters, new QCheckBox(QStringLiteral("Use Peg Letters"))), 2,
        0);
    grid->addWidget(new QLabel(QStringLiteral("Pegging Units")), 3, 0);
    grid->addWidget(m_form->add_control(id_units, new QComboBox), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Painting window background color")), 4, 0);
    grid->addWidget(m_form->add_control(id_background, new KRVColourWell), 4, 1);

    auto* layouts = new QGroupBox(QStringLiteral("Window Layouts"), display);
    auto* slot_grid = new QGridLayout(layouts);
    std::vector<int> slot_ids;
    for (int i = 0; i < slot_count; ++i) {
        const QString text = i == 0 ? QStringLiteral("def") : QString::number(i);
        // Five buttons to a row: slot 7 lands in row 1, column 2. Rows 0 and 1 are then full, and
        // Store and Apply share row 2.
        slot_grid->addWidget(m_form->add_control(id_first_slot + i, new QRadioButton(text)), i / 5,
                             i % 5);
        slot_ids.push_back(id_first_slot + i);
    }
    m_form->add_radio_group(slot_ids);
    slot_grid->addWidget(m_form->add_control(id_store, new QPushButton(QStringLiteral("Store"))), 2,
                         0, 1, 2);
    slot_grid->addWidget(m_form->add_control(id_apply, new QPushButton(QStringLiteral("Apply"))), 2,
                         2, 1, 2);
    grid->addWidget(layouts, 5, 0, 1, 2);
    layout->addWidget(display);

    auto* rest = new QGridLayout;
    rest->addWidget(new QLabel(QStringLiteral("Default number of columns for new palettes")), 0, 0);
    rest->addWidget(m_form->add_control(id_columns, new QLineEdit), 0, 1);
    rest->addWidget(
        m_form->add_control(id_auto_save, new QCheckBox(QStringLiteral("File Auto-Save"))), 1, 0);
    rest->addWidget(m_form->add_control(id_save, new QPushButton(QStringLiteral("Save"))), 2, 1);
    layout->addLayout(rest);

    std::vector<KRVString> names;
    for (KRVUnitType unit : PigmoraPrefs::inq_panel_units()) {
        names.push_back(inq_name_for_unit(unit));
    }
    m_form->set_items(id_units, names);
    // The unit code travels with each item, so the change handler need not work it out from the
    // position. Both loops must walk the same list, or a name would carry another unit's code.
    for (std::size_t i = 0; i < PigmoraPrefs::inq_panel_units().size(); ++i) {
        m_form->set_item_data(id_units, static_cast<int>(i), PigmoraPrefs::inq_panel_units()[i]);
    }

    // Wraps an action so that it is skipped while fill writes the controls and is followed by a
    // Save button update otherwise. The action is captured by value, because the handlers run long
    // after this constructor's locals are gone.
    auto acted = [this](auto action) {
        return [this, action] {
            if (m_filling) {
                return;
            }
            action();
            update_save_button();
        };
    };
    m_form->set_change_handler(id_auto_save, acted([this] {
                                   m_prefs->file_auto_save_changed(m_form->inq_check(id_auto_save));
                               }));
    m_form->set_change_handler(
        id_names,
        acted([this] { m_prefs->palette_names_option_changed(m_form->inq_check(id_names)); }));
    m_form->set_change_handler(
        id_shortcuts, acted([this] {
            m_prefs->palette_shortcuts_option_changed(m_form->inq_check(id_shortcuts));
        }));
    m_form->set_change_handler(
        id_peg_letters,
        acted([this] { m_prefs->use_peg_letters_changed(m_form->inq_check(id_peg_letters)); }));
    // Every keystroke counts, as the text changes.
    const auto on_text = [this](int id, auto action) {
        // With m_form as the context object, Qt drops the connection when the form is destroyed.
        if (auto* field = m_form->control<QLineEdit>(id)) {
            QObject::connect(field, &QLineEdit::textChanged, m_form, action);
        }
    };
    on_text(id_columns, acted([this] {
                int columns = 0;
                // When inq_int reports failure the preference keeps its last value. Typing 12 into
                // an empty field applies 1 and then 12. The range is left to num_columns_changed,
                // which ignores 51, for example.
                if (m_form->inq_int(id_columns, columns)) {
                    m_prefs->num_columns_changed(columns);
                }
            }));
    on_text(id_rows_text, acted([this] {
                int rows = 0;
                if (m_form->inq_int(id_rows_text, rows)) {
                    m_prefs->default_rows_text_changed(rows);
                }
            }));
    m_form->set_change_handler(
        id_units, acted([this] {
            int code = 0;
            // The order of the tests matters: code is only meaningful once inq_item_data has
            // succeeded, and only 1 to 11 is passed on as a unit.
            if (m_form->inq_item_data(id_units, m_form->inq_index(id_units), code) && code >= 1 &&
                code <= 11) {
                m_prefs->peg_units_changed(code);
            }
        }));
    if (auto* well = m_form->control<KRVColourWell>(id_background)) {
        // This handler needs the colour the signal carries, which the wrapper made by acted does
        // not pass on, so the m_filling test and the button update are repeated here.
        QObject::connect(well, &KRVColourWell::colour_changed, m_form, [this](const KRVColour& c) {
            if (!m_filling) {
                m_prefs->drawing_window_background_changed(c);
                update_save_button();
            }
        });
    }
    // Enter in a number field only applies the number (each keystroke has
    // already): no button may be pressed by it, least of all Store, which
    // would overwrite the chosen layout slot.
    for (QPushButton* button : m_dialog->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (auto* button = m_form->control<QPushButton>(id_store)) {
        QObject::connect(button, &QPushButton::clicked, m_form, [this] { store_layout(); });
    }
    if (auto* button = m_form->control<QPushButton>(id_apply)) {
        QObject::connect(button, &QPushButton::clicked, m_form, [this] { apply_layout(); });
    }
    if (auto* button = m_form->control<QPushButton>(id_save)) {
        QObject::connect(button, &QPushButton::clicked, m_form, [this] { save(); });
    }
    set_frame_widget(m_dialog);
    order_out();
    // The handlers are already connected, so only m_filling keeps these first values from being
    // handed back as edits. The unit list must have its items by now, since fill selects one by
    // position.
    fill();
}

PigmoraPrefsDialog::~PigmoraPrefsDialog() = default;

void PigmoraPrefsDialog::fill() {
    // Stays set until the last control is written. QLineEdit emits textChanged for changes made by
    // code too, so without the flag writing the row count would call default_rows_text_changed and
    // notify the observer.
    m_filling = true;
    m_form->set_check(id_names, m_prefs->inq_palette_names_on());
    m_form->set_check(id_shortcuts, m_prefs->inq_palette_shortcuts_on());
    m_form->set_int(id_rows_text, m_prefs->inq_default_rows_text());
    m_form->set_check(id_auto_save, m_prefs->inq_file_auto_save());
    m_form->set_check(id_peg_letters, m_prefs->inq_peg_prefs()->inq_use_peg_letters());
    const auto& units = PigmoraPrefs::inq_panel_units();
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Turns the unit into its position in the list: krv_unit_inches gives index 1.
        if (units[i] == m_prefs->inq_peg_prefs()->inq_unit()) {
            m_form->set_index(id_units, static_cast<int>(i));
        }
    }
    if (auto* well = m_form->control<KRVColourWell>(id_background)) {
        well->set_colour(m_prefs->inq_drawing_window_background());
    }
    m_form->set_int(id_columns, m_prefs->inq_num_columns());
    m_filling = false;
    // Needed here because the handlers that normally update the button did nothing during the
    // fill.
    update_save_button();
}

// The state is worked out afresh on each call, so undoing an edit by hand can disable the button
// again.
void PigmoraPrefsDialog::update_save_button() {
    m_form->set_enabled(id_save, m_prefs->requires_save());
}

void PigmoraPrefsDialog::store_layout() {
    const int slot = m_form->inq_radio(id_first_slot);
    // A negative slot means there is no choice to act on, so nothing is stored and the preferences
    // are not marked.
    if (slot < 0) {
        return;
    }
    KRVWindowManager::inq_sys_manager()->store_layouts(slot);
    // The layout itself is not among the preference values, so comparing them cannot reveal the
    // change; this flag is what makes requires_save true.
    m_prefs->window_shotboxes_changed(true);
    update_save_button();
}

// Restoring a layout changes no preference value and sets no flag, so the Save button needs no
// update.
void PigmoraPrefsDialog::apply_layout() {
    const int slot = m_form->inq_radio(id_first_slot);
    if (slot >= 0) {
        KRVWindowManager::inq_sys_manager()->restore_layouts(slot);
    }
}

void PigmoraPrefsDialog::save() {
    KRVWindowManager::inq_sys_manager()->save_layouts();
    // Cleared by hand, because PigmoraPrefs_PBC::storer deliberately keeps the flag. Left set, it
    // would hold the Save button enabled after the layouts were written.
    m_prefs->window_shotboxes_changed(false);
    if (KRVApp_PBC* app = KRVApp_PBC::the_krv_app) {
        app->save_preferences();
    }
    // Comes after the write, so that the button shows what is still unsaved at that point.
    update_save_button();
}
