/*
 * Builds the Set View form and passes its contents to and from the panel. The panel fills the
 * controls through set_values and reads them back with the getters once the dialog was accepted. A
 * unit chosen by the user goes to the panel's change_unit, whose update comes back through
 * set_values. Two flags guard these paths: m_filling mutes the unit handler during a fill, and
 * m_closing blocks a late OK.
 */
#include "drawwindow/SetViewDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <vector>

#include "drawwindow/SetViewPanel.h"
#include "platform/krvlib/KRVUnitType.h"
#include "platform/panelkit/KRVForm_qt.h"

SetViewDialog::SetViewDialog(SetViewPanel* panel, QWidget* parent)
    : QDialog(parent), m_panel(panel) {
    setWindowTitle("Set View");
    m_form = new KRVForm(this);
    auto* grid = new QGridLayout(m_form);
    const struct {
        const char* label;
        int id;
    } fields[] = {{"E/W", id_east_west}, {"N/S", id_north_south}, {"Size", id_size}};
    int row = 0;
    for (const auto& f : fields) {
        grid->addWidget(new QLabel(f.label), row, 0);
        grid->addWidget(m_form->add_control(f.id, new QLineEdit), row, 1);
        ++row;
    }
    auto* group = new QGroupBox("Unit Type");
    auto* group_layout = new QVBoxLayout(group);
    auto* units = new QComboBox;
    group_layout->addWidget(m_form->add_control(id_units, units));
    grid->addWidget(group, 0, 2, 2, 1);
    std::vector<KRVString> names;
    // Unit types start at 1 and list entries at 0, so type 1 is entry 0 and an entry's index is
    // its type less 1.
    for (KRVUnitType unit = 1; inq_is_valid_unit(unit); ++unit) {
        names.push_back(inq_name_for_unit(unit));
    }
    m_form->set_items(id_units, names);
    auto* ok = new QPushButton("Set View");
    ok->setDefault(true);
    grid->addWidget(ok, 2, 2);
    // accept is virtual, so the click runs the override below with its checks.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_form);
    m_form->set_change_handler(id_units, [this] { unit_changed(); });
}

SetViewDialog::~SetViewDialog() = default;

void SetViewDialog::set_values(const KRVString& east_west, const KRVString& north_south,
                               const KRVString& size, int unit_index) {
    // Without the flag, a change reported by set_index would run change_unit, whose update calls
    // set_values again.
    m_filling = true;
    m_form->set_text(id_east_west, east_west);
    m_form->set_text(id_north_south, north_south);
    m_form->set_text(id_size, size);
    m_form->set_index(id_units, unit_index);
    m_filling = false;
}

KRVString SetViewDialog::inq_east_west() const {
    return m_form->inq_text(id_east_west);
}

KRVString SetViewDialog::inq_north_south() const {
    return m_form->inq_text(id_north_south);
}

double SetViewDialog::inq_size_value() const {
    // atof reads the leading number and ignores the rest, so "2.5 in" gives 2.5.
    return std::atof(m_form->inq_text(id_size).c_str());
}

void SetViewDialog::close_for_panel() {
    m_closing = true;
    reject();
}

void SetViewDialog::accept() {
    if (m_closing) {
        return;
    }
    double value = 0;
    // The number read is not kept; the loop tests the fields in order and stops at the first that
    // fails.
    for (int id : {id_east_west, id_north_south, id_size}) {
        if (!m_form->inq_double(id, value)) {
            return;
        }
    }
    QDialog::accept();
}

void SetViewDialog::unit_changed() {
    if (m_filling || m_panel == nullptr) {
        return;
    }
    m_panel->change_unit(m_form->inq_index(id_units) + 1, inq_east_west(), inq_north_south(),
                         inq_size_value());
}
