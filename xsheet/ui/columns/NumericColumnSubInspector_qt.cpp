/*
 * Builds the page for numeric tracks once, connects its controls to the setters of the base class
 * and fills them from the common values. A change runs its setter and then show_all, so the
 * controls end up showing what the tracks really hold. Display type travels as one three-digit
 * number, put together from three controls and taken apart again in show_all. The unit list is
 * rebuilt on each show_all, because the units allowed depend on the tracks inspected.
 */
#include "xsheet/ui/columns/NumericColumnSubInspector_qt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/krvlib/KRVUnitType.h"
#include "platform/panelkit/KRVForm_qt.h"

namespace {

void add_radio(KRVForm* form, QVBoxLayout* layout, int id, const char* text) {
    auto* button = new QRadioButton(text);
    // The page sets every mark itself, so a mixed selection shows none.
    button->setAutoExclusive(false);
    form->add_control(id, button);
    layout->addWidget(button);
}

QVBoxLayout* add_group(KRVForm* form, QGridLayout* grid, int id, const char* title, int row,
                       int column) {
    auto* group = new QGroupBox(title);
    form->add_control(id, group);
    grid->addWidget(group, row, column);
    // Giving the group as parent installs the layout in it; the caller adds the controls.
    return new QVBoxLayout(group);
}

}  // namespace

NumericColumnSubInspector* NumericColumnSubInspector::inq_inspector() {
    static NumericColumnSubInspector* inspector = new NumericColumnSubInspector();
    return inspector;
}

NumericColumnSubInspector::~NumericColumnSubInspector() = default;

QWidget* NumericColumnSubInspector::inq_property_page() {
    return inq_form();
}

KRVForm* NumericColumnSubInspector::inq_form() {
    if (m_page) {
        return m_page.get();
    }
    // Set before the controls are made, because the handlers and the closing show_all reach the
    // page through m_page.
    m_page = std::make_unique<KRVForm>();
    KRVForm* form = m_page.get();
    auto* grid = new QGridLayout(form);

    QVBoxLayout* absolute = add_group(form, grid, id_absolute_group, "Show Absolute", 0, 0);
    // "&&" is a literal ampersand in a button's text.
    add_radio(form, absolute, id_keys_and_inbetweens, "Keys && Inbetweens");
    add_radio(form, absolute, id_keys_only, "Keys Only");
    // The order of ids sets the radio index, which apply_display_choice turns into a digit by
    // adding 1. Reordering them would change the meaning of the stored type.
    form->add_radio_group({id_keys_and_inbetweens, id_keys_only});

    QVBoxLayout* increment = add_group(form, grid, id_increment_group, "Show Increment", 0, 1);
    add_radio(form, increment, id_no_increment, "No");
    add_radio(form, increment, id_from_previous_key, "From Previous Key");
    add_radio(form, increment, id_from_previous_frame, "From Previous Frame");
    form->add_radio_group({id_no_increment, id_from_previous_key, id_from_previous_frame});

    QVBoxLayout* unit = add_group(form, grid, id_unit_group, "Unit Type", 1, 0);
    auto* units = new QComboBox();
    form->add_control(id_unit, units);
    unit->addWidget(units);

    QVBoxLayout* display = add_group(form, grid, id_display_group, "Display Type", 1, 1);
    auto* types = new QComboBox();
    form->add_control(id_display_type, types);
    display->addWidget(types);
    form->set_items(id_display_type, {KRVString("Values & Keys"), KRVString("Values Only"),
                                      KRVString("Keys Only"), KRVString("Key Values Only")});

    QVBoxLayout* decimals = add_group(form, grid, id_decimal_group, "Decimal places", 2, 0);
    auto* places = new QLineEdit();
    form->add_control(id_decimal_places, places);
    decimals->addWidget(places);

    auto* graph = new QPushButton("Parameter Graph");
    form->add_control(id_parameter_graph, graph);
    grid->addWidget(graph, 2, 1, Qt::AlignBottom);
    grid->setRowStretch(3, 1);

    // These six controls share one handler, since each choice is only a digit of the same number.
    for (int id : {id_keys_and_inbetweens, id_keys_only, id_no_increment, id_from_previous_key,
                   id_from_previous_frame, id_display_type}) {
        form->set_change_handler(id, [this] { apply_display_choice(); });
    }
    form->set_change_handler(id_unit, [this] {
        int unit_number = -1;
        // The list holds only allowed units, so a row's index is not its unit number; the number
        // is kept as the row's data. When no data can be read, no unit is set.
        if (m_page->inq_item_data(id_unit, m_page->inq_index(id_unit), unit_number)) {
            set_unit(unit_number);
        }
        show_all();
    });
    form->set_commit_handler(id_decimal_places, [this] {
        int places_value = 0;
        // A text that is no whole number has been reported; the value shown
        // before stands.
        if (m_page->inq_int(id_decimal_places, places_value)) {
            // A typed count below 0 means none.
            set_precision(std::max(places_value, 0));
        }
        show_all();
    });
    // With form as the context object, the connection ends when the page is destroyed.
    QObject::connect(graph, &QAbstractButton::clicked, form, [this] { open_parameter_graph(); });
    show_all();
    return form;
}

// "From Previous Key", "Keys Only" and "Values Only" each have index 1, so each becomes digit 2
// and the type is 222.
void NumericColumnSubInspector::apply_display_choice() {
    const int increment = m_page->inq_radio(id_no_increment);
    const int absolute = m_page->inq_radio(id_keys_and_inbetweens);
    const int shown = m_page->inq_index(id_display_type);
    set_display_type(increment + 1, absolute + 1, shown + 1);
    show_all();
}

void NumericColumnSubInspector::show_all() {
    if (!m_page) {
        return;
    }
    const int type = inq_display_type();
    // Type 321 splits into shown 3, increment 2 and absolute 1, which mark list row 2, "From
    // Previous Key" and "Keys && Inbetweens". A digit outside the known ones falls back to a
    // default choice.
    const int shown = type / 100;
    const int increment = (type / 10) % 10;
    m_page->set_radio(id_keys_and_inbetweens, type % 10 == 2 ? 1 : 0);
    m_page->set_index(id_display_type, shown == 1 ? 0 : shown == 3 ? 2 : shown == 4 ? 3 : 1);
    m_page->set_radio(id_no_increment, increment == 2 ? 1 : increment == 3 ? 2 : 0);
    // Without this step -1 would pass through the digit arithmetic and mark the default choices.
    if (type < 0) {
        // The tracks differ: no choice is shown as theirs.
        m_page->set_radio(id_keys_and_inbetweens, -1);
        m_page->set_radio(id_no_increment, -1);
        m_page->set_index(id_display_type, -1);
    }

    const int unit = inq_unit();
    std::vector<KRVString> names;
    std::vector<int> numbers;
    int chosen = -1;
    for (int u = 1; u <= 11; ++u) {
        if (!inq_unit_allowed(u)) {
            continue;
        }
        if (u == unit) {
            // The row is the number of units listed so far. For angle tracks in unit 11 the list
            // is 10, 11 and the chosen row is 1. It stays -1 when the tracks differ or their unit
            // is not allowed.
            chosen = static_cast<int>(names.size());
        }
        names.push_back(inq_name_for_unit(static_cast<KRVUnitType>(u)));
        numbers.push_back(u);
    }
    m_page->set_items(id_unit, names);
    // The rows must exist before their numbers can be attached and one of them chosen.
    for (size_t i = 0; i < numbers.size(); ++i) {
        m_page->set_item_data(id_unit, static_cast<int>(i), numbers[i]);
    }
    m_page->set_index(id_unit, chosen);
    // Tracks of different precisions leave the field empty; leaving it
    // empty changes none of them.
    const int places = inq_precision();
    if (places >= 0) {
        m_page->set_int(id_decimal_places, places);
    } else {
        m_page->set_text(id_decimal_places, KRVString());
    }
}
