/*
 * A modeless window whose controls write straight into the FVPrefs it was given, which must
 * outlive it. propogate_state carries values the other way, from preferences to controls, with
 * m_filling set so that the handlers ignore the signals this causes. Edits take effect without
 * Save, and Dismiss only hides the window: it undoes nothing.
 */
#include "scan/folvane/FVPrefsDialog_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/krvlib/KRVUnitType.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "scan/folvane/FVPrefs.h"

FVPrefsDialog::FVPrefsDialog(FVPrefs& prefs, KRVApp_PBC* app, QWidget* parent)
    : QDialog(parent), m_prefs(prefs), m_app(app) {
    setWindowTitle("Preferences");
    setModal(false);
    auto* display = new QGroupBox("Display Options");
    auto* grid = new QGridLayout(display);
    m_letters = new QCheckBox("Use Peg letters");
    m_letters->setLayoutDirection(Qt::RightToLeft);
    m_units = new QComboBox;
    m_auto_save = new QCheckBox("File Auto-Save on Change Frames");
    m_auto_save->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(m_letters, 0, 0, 1, 2);
    grid->addWidget(new QLabel("Pegging units"), 1, 0);
    grid->addWidget(m_units, 1, 1);
    grid->addWidget(m_auto_save, 2, 0, 1, 2);

    auto* threshold = new QGroupBox("Image Thresholding");
    auto* row = new QHBoxLayout(threshold);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setRange(0, 255);
    m_value = new QLabel;
    m_value->setMinimumWidth(30);
    m_reset = new QPushButton("Reset Default");
    row->addWidget(m_slider, 1);
    row->addWidget(m_value);
    row->addWidget(m_reset);

    m_save = new QPushButton("Save");
    m_save->setDefault(true);
    m_dismiss = new QPushButton("Dismiss");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_dismiss);

    // Installing the layout on the dialog makes the widgets added to it children of the dialog,
    // which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(display);
    layout->addWidget(threshold);
    layout->addLayout(buttons);

    connect(m_letters, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling) {
            m_prefs.set_use_peg_letters(on);
            update_save_button();
        }
    });
    connect(m_auto_save, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling) {
            m_prefs.set_auto_save(on);
            update_save_button();
        }
    });
    connect(m_units, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (m_filling || index < 0) {
            return;
        }
        // The list is sorted by its text, so the index says nothing about the unit; the number
        // travels as the item's data.
        const int unit = m_units->itemData(index).toInt();
        if (unit >= 1 && unit <= krv_unit_count) {
            m_prefs.set_pegging_unit(unit);
            update_save_button();
        }
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_filling) {
            m_prefs.set_threshold(value);
            m_value->setText(QString::number(m_prefs.inq_threshold()));
            update_save_button();
        }
    });
    // Resets the threshold alone. The refresh then moves the slider with its handler muted, so the
    // value is not set twice.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_prefs.set_threshold(FVPrefs::inq_default_threshold());
        propogate_state();
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Without an application nothing is written, and the button stays enabled while changes
        // remain.
        if (m_app != nullptr) {
            m_app->save_preferences();
        }
        update_save_button();
    });
    connect(m_dismiss, &QPushButton::clicked, this, &QDialog::hide);
    propogate_state();
}

FVPrefsDialog::~FVPrefsDialog() = default;

void FVPrefsDialog::propogate_state() {
    // Must be set before the list is rebuilt. Adding the first item to an empty combo box selects
    // it, so with unit 3 chosen the handler would otherwise store unit 1 and the choice would be
    // lost.
    m_filling = true;
    m_auto_save->setChecked(m_prefs.inq_auto_save());
    m_letters->setChecked(m_prefs.inq_peg_display().inq_use_peg_letters());
    m_units->clear();
    for (int unit : {1, 2, 3, 4, 5, 8}) {
        m_units->addItem(QString::fromStdString(inq_name_for_unit(unit).str()), unit);
    }
    m_units->model()->sort(0);
    // Looked up after sorting, since sorting moves the items. A unit that is not among the six
    // listed gives -1, which leaves nothing selected.
    m_units->setCurrentIndex(m_units->findData(m_prefs.inq_peg_display().inq_unit()));
    m_slider->setValue(m_prefs.inq_threshold());
    // The slider's handler is muted here, so the number beside it has to be set directly.
    m_value->setText(QString::number(m_prefs.inq_threshold()));
    m_filling = false;
    update_save_button();
}

void FVPrefsDialog::update_save_button() {
    m_save->setEnabled(m_prefs.inq_changed());
}
