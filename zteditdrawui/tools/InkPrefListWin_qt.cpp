#include "zteditdrawui/tools/InkPrefListWin_qt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "pigmora/app/PalWin_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/pgfvui/ZtBaseToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

InkPrefListWin::InkPrefListWin(std::unique_ptr<InkPrefList> list, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_view(std::make_unique<InkPrefListView>(std::move(list))) {
    setWindowTitle("InkPrefList");
    new QGridLayout(this);
    m_view->set_listener([this](int previous) {
        if (previous < 0) {
            rebuild_rows();
            return;
        }
        const int current = m_view->inq_current_layer();
        if (current < inq_num_rows()) {
            m_rows[current].current->setChecked(true);
        }
    });
    rebuild_rows();
    hide();
}

InkPrefListWin::~InkPrefListWin() {
    // The rows go with the widget; the view must not call back into them.
    m_view->set_listener(nullptr);
}

void InkPrefListWin::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void InkPrefListWin::rebuild_rows() {
    auto* grid = static_cast<QGridLayout*>(layout());
    for (Row& row : m_rows) {
        delete row.current;
        delete row.colour;
        delete row.show;
        delete row.show_reg_off;
        delete row.name;
    }
    m_rows.clear();
    const InkPrefList* list = m_view->inq_list();
    for (int i = 0; i < list->inq_num_prefs(); ++i) {
        const InkPref& pref = list->inq_pref_at(i);
        Row row;
        row.current = new QRadioButton(this);
        row.colour = new KRVColourWell(this);
        row.colour->set_colour(pref.colour);
        row.show = new QCheckBox("Show", this);
        row.show->setChecked(pref.shown);
        row.show_reg_off = new QCheckBox("Show Reg Off", this);
        row.show_reg_off->setChecked(pref.shown && pref.reg_off_shown);
        row.show_reg_off->setEnabled(pref.shown);
        row.name = new QLineEdit(m_view->inq_name(i).c_str(), this);
        row.name->setReadOnly(true);
        grid->addWidget(row.current, i, 0);
        grid->addWidget(row.colour, i, 1);
        grid->addWidget(row.show, i, 2);
        grid->addWidget(row.show_reg_off, i, 3);
        grid->addWidget(row.name, i, 4);
        QObject::connect(row.current, &QRadioButton::clicked, this, [this, i]() {
            if (m_view->set_current_layer(i)) {
                follow_current_layer();
            }
        });
        QObject::connect(row.show, &QCheckBox::clicked, this, [this, i]() {
            commit(i);
            m_rows[i].show_reg_off->setEnabled(m_rows[i].show->isChecked());
        });
        QObject::connect(row.show_reg_off, &QCheckBox::clicked, this, [this, i]() { commit(i); });
        QObject::connect(row.colour, &KRVColourWell::colour_changed, this,
                         [this, i](const KRVColour&) { commit(i); });
        m_rows.push_back(row);
    }
    if (!m_rows.empty()) {
        // The line layer keeps its own colours.
        m_rows[0].colour->setEnabled(false);
        m_rows[0].show->setEnabled(false);
        m_rows[0].show_reg_off->setEnabled(false);
        m_rows[m_view->inq_current_layer()].current->setChecked(true);
    }
    adjustSize();
}

void InkPrefListWin::follow_current_layer() {
    // The tools and the palette follow the layer now, not at the next idle
    // pass: the painting mode and the system colours offered depend on
    // whether a reg layer is current. Only for the painter's choice here:
    // a tool that changes the layer itself is in the middle of its work,
    // and the toolkit's update may put another tool in its place.
    if (ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window()) {
        if (ZtBaseToolkit* toolkit = painting->inq_zt_toolkit()) {
            toolkit->update();
        }
    }
    if (PalWin* palettes = PalWin::inq_curr_window()) {
        palettes->update();
    }
}

void InkPrefListWin::commit(int layer) {
    const Row& row = m_rows[layer];
    InkPref pref = InkPref::for_colour(row.colour->inq_colour());
    pref.shown = row.show->isChecked();
    pref.reg_off_shown = row.show_reg_off->isChecked();
    m_view->set_pref(layer, pref);
}
