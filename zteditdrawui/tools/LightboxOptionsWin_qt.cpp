/*
 * Puts the stored options on screen as rows of a check box and a colour well. User input goes from
 * a control through a lambda to the base class setter, which stores it and comes back through the
 * set_ui overrides to the control. The dialog is built by the first show(), and until then the
 * overrides do nothing.
 */
#include "zteditdrawui/tools/LightboxOptionsWin_qt.h"

#include <QCheckBox>
#include <QGridLayout>

#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "zteditdrawui/tools/KeptToolDialog_qt.h"

namespace {

// Indexed by the option's enum value, like the tables of the base class.
const char* const labels[] = {"Override Ink", "Previous", "Next", "Erased"};

}  // namespace

LightboxOptionsWin::LightboxOptionsWin() {
    set_title("Trace Viewing");
}

// Defined here because destroying the unique_ptr needs the complete KRVForm, which the header only
// declares.
LightboxOptionsWin::~LightboxOptionsWin() = default;

bool LightboxOptionsWin::inq_is_visible() const {
    return m_dialog && m_dialog->isVisible();
}

void LightboxOptionsWin::build_dialog() {
    m_dialog = std::make_unique<KeptToolDialog>("Trace Viewing");
    KRVForm* form = m_dialog.get();
    auto* grid = new QGridLayout(form);
    for (int i = 0; i < num_options; ++i) {
        const auto option = static_cast<LightboxOptionsType>(i);
        auto* check = new QCheckBox(labels[i], form);
        auto* well = new KRVColourWell(form);
        well->setMinimumWidth(75);
        grid->addWidget(form->add_control(check_id(option), check), i, 0);
        grid->addWidget(form->add_control(well_id(option), well), i, 1);
        // Clicks only: the program's own changes must not come back.
        QObject::connect(check, &QCheckBox::clicked, form,
                         [this, option](bool on) { set_option(option, on); });
        // The form is the context object, so these connections end with the dialog, which the
        // captured window owns.
        QObject::connect(well, &KRVColourWell::colour_changed, form,
                         [this, option](const KRVColour& c) { set_colour(option, c); });
    }
    // Brings in what was read from the settings or set before the dialog existed. The raw flag is
    // used, not inq_option, so that a ticked box stays ticked while the options are inactive.
    for (int i = 0; i < num_options; ++i) {
        const auto option = static_cast<LightboxOptionsType>(i);
        set_ui_option(option, inq_option_flag(option));
        set_ui_colour(option, inq_colour(option));
    }
}

void LightboxOptionsWin::show() {
    if (!m_dialog) {
        build_dialog();
    }
    m_dialog->show();
    m_dialog->raise();
}

void LightboxOptionsWin::set_ui_option(LightboxOptionsType option, bool on) {
    if (m_dialog && valid(option)) {
        m_dialog->set_check(check_id(option), on);
    }
}

void LightboxOptionsWin::set_ui_colour(LightboxOptionsType option, const KRVColour& colour) {
    if (!m_dialog || !valid(option)) {
        return;
    }
    if (auto* well = m_dialog->control<KRVColourWell>(well_id(option))) {
        well->set_colour(colour);
    }
}
