/*
 * Puts the preferences panel on screen as a Qt tool dialog and joins its controls to the portable
 * base class. Controls are found by id in a form built from dialog 350; their signals call the
 * base's event methods, which store the change and come back through refresh_dialog() to show the
 * result. Colours travel separately, through refresh_colours() and take_colours(). Cancel, Escape
 * and the close box all end in the dialog's rejected signal, so discard_edits() is connected in
 * one place.
 */
#include "scan/tessary/SplicePrefsPanel_qt.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "scan/tessary/SpliceDialogBuilder_qt.h"
#include "scan/tessary/SplicePrefs.h"

SplicePrefsPanel::SplicePrefsPanel(QWidget* parent)
    : m_dialog(new QDialog(parent, Qt::Tool)), m_form(new KRVForm(m_dialog)) {
    m_dialog->setWindowTitle(QString::fromUtf8(SpliceDialogBuilder::dialog_title(350).c_str()));
    auto* outer = new QVBoxLayout(m_dialog);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(m_form);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);
    // Must come before the control lookups below: a control not yet in the form is found as null
    // and its signal would stay unconnected.
    SpliceDialogBuilder::build(350, *m_form, layout);
    set_frame_widget(m_dialog);
    order_out();
    // The row in the list is used directly as the unit number, so the rows must keep the order of
    // SplicePrefs::Unit: row 1 is centimetres.
    m_form->set_change_handler(id_unit_list,
                               [this] { unit_chosen(m_form->inq_index(id_unit_list)); });
    m_form->set_change_handler(
        id_horizontal_on, [this] { enabled_clicked(true, m_form->inq_check(id_horizontal_on)); });
    m_form->set_change_handler(
        id_vertical_on, [this] { enabled_clicked(false, m_form->inq_check(id_vertical_on)); });
    // Leaving a field or Return in it applies it (Return then goes on to
    // the default button).
    m_form->set_commit_handler(id_horizontal_distance, [this] { commit_distance(true); });
    m_form->set_commit_handler(id_vertical_distance, [this] { commit_distance(false); });
    for (int id : {id_visible_border_well, id_section_border_well, id_image_border_well,
                   id_background_well}) {
        if (auto* well = m_form->control<KRVColourWell>(id)) {
            // The colour sent with the signal is not used, because take_colours() reads all the
            // wells.
            QObject::connect(well, &KRVColourWell::colour_changed, m_form,
                             [this](const KRVColour&) { take_colours(); });
        }
    }
    if (auto* ok = m_form->control<QPushButton>(1)) {
        QObject::connect(ok, &QPushButton::clicked, m_form, [this] {
            // A distance typed and not yet left counts, as leaving it would.
            commit_distance(true);
            commit_distance(false);
            keep_edits();
        });
    }
    if (auto* cancel = m_form->control<QPushButton>(2)) {
        QObject::connect(cancel, &QPushButton::clicked, m_dialog, &QDialog::reject);
    }
    // Escape and the close box reject the dialog, as Cancel does.
    QObject::connect(m_dialog, &QDialog::rejected, m_form, [this] { discard_edits(); });
    // The base constructor filled its values before the form existed, so the controls are given
    // them here.
    refresh_colours();
    refresh_dialog();
}

SplicePrefsPanel::~SplicePrefsPanel() = default;

void SplicePrefsPanel::order_to_front() {
    SplicePrefsPanel_PBC::order_to_front();
    m_dialog->activateWindow();
}

void SplicePrefsPanel::refresh_colours() {
    const SplicePrefs* prefs = SplicePrefs::inq_prefs();
    const std::pair<int, KRVColour> wells[] = {
        {id_visible_border_well, prefs->inq_visible_section_border_colour()},
        {id_section_border_well, prefs->inq_section_border_colour()},
        {id_image_border_well, prefs->inq_image_border_colour()},
        {id_background_well, prefs->inq_background_colour()}};
    for (const auto& [id, colour] : wells) {
        if (auto* well = m_form->control<KRVColourWell>(id)) {
            well->set_colour(colour);
        }
    }
}

// colours_changed() stores the four colours as a set, so all wells are read whichever one changed.
// The wells must already show the stored colours, which refresh_colours() sees to; otherwise
// changing one would overwrite the others.
void SplicePrefsPanel::take_colours() {
    auto colour_of = [this](int id) {
        auto* well = m_form->control<KRVColourWell>(id);
        return well != nullptr ? well->inq_colour() : KRVColour();
    };
    colours_changed(colour_of(id_visible_border_well), colour_of(id_section_border_well),
                    colour_of(id_image_border_well), colour_of(id_background_well));
}

void SplicePrefsPanel::commit_distance(bool horizontal) {
    distance_typed(horizontal,
                   m_form->inq_text(horizontal ? id_horizontal_distance : id_vertical_distance));
}

void SplicePrefsPanel::refresh_dialog() {
    if (m_form == nullptr) {
        return;
    }
    // The values come from the base's copies, not from the preferences, so fill() or
    // show_distances() has to bring those up to date first. Text typed in a distance field and not
    // yet applied is replaced.
    m_form->set_index(id_unit_list, inq_unit_index());
    m_form->set_text(id_horizontal_unit, inq_unit_label());
    m_form->set_text(id_vertical_unit, inq_unit_label());
    m_form->set_check(id_horizontal_on, inq_horizontal_on());
    m_form->set_check(id_vertical_on, inq_vertical_on());
    m_form->set_text(id_horizontal_distance, inq_horizontal_text());
    m_form->set_text(id_vertical_distance, inq_vertical_text());
    // Switching a blend off only disables its field; the distance stays stored and shown for when
    // it is switched on again.
    m_form->set_enabled(id_horizontal_distance, inq_horizontal_on());
    m_form->set_enabled(id_vertical_distance, inq_vertical_on());
}
