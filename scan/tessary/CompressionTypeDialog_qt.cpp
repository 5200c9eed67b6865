/*
 * Asks how a save is to be compressed and holds the caller until the dialog is left. The
 * constructor builds the controls and ties the quality field to the JPEG box; ask runs the dialog
 * and reads the answers from it. OK and reject both go through accept, which stores the quality
 * only once it has passed the checks.
 */
#include "scan/tessary/CompressionTypeDialog_qt.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "scan/tessary/SpliceDialogBuilder_qt.h"

namespace {

// Room the window frame takes beside the title text: the icon and the
// title bar's buttons.
constexpr int title_decoration_width = 160;

}  // namespace

CompressionTypeDialog::CompressionTypeDialog(QWidget* parent)
    : QDialog(parent), m_form(new KRVForm(this)) {
    setWindowTitle(QString::fromUtf8(SpliceDialogBuilder::dialog_title(354).c_str()));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_form);
    auto* layout = new QVBoxLayout(m_form);
    SpliceDialogBuilder::build(354, *m_form, layout);
    m_form->set_double(id_quality, m_quality);
    // The handler below runs only on later changes, so the starting state is set here.
    m_form->set_enabled(id_quality, false);
    m_form->set_change_handler(
        id_jpeg, [this] { m_form->set_enabled(id_quality, m_form->inq_check(id_jpeg)); });
    if (auto* ok = m_form->control<QPushButton>(id_ok)) {
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &CompressionTypeDialog::accept);
    }
    // The dialog is narrow; its title is not to be cut short.
    const QFontMetrics title(font());
    // The layout's size hint leaves out the window title, so the title is measured separately and
    // the wider of the two wins.
    setMinimumWidth(std::max(sizeHint().width(),
                             title.horizontalAdvance(windowTitle()) + title_decoration_width));
}

CompressionTypeDialog::~CompressionTypeDialog() = default;

bool CompressionTypeDialog::inq_jpeg() const {
    return m_form->inq_check(id_jpeg);
}

double CompressionTypeDialog::inq_quality() const {
    return m_quality;
}

// A return without QDialog::accept keeps the dialog open and m_quality as it was. Both 0 and 100
// are accepted.
void CompressionTypeDialog::accept() {
    double quality = 0;
    if (!m_form->inq_double(id_quality, quality)) {
        return;
    }
    if (quality < 0 || quality > 100) {
        run_alert_panel("Please enter a number between 0 and 100.");
        return;
    }
    m_quality = quality;
    QDialog::accept();
}

// Qt sends Escape and the close box here, so a refused quality keeps the dialog open for them too.
void CompressionTypeDialog::reject() {
    accept();
}

bool CompressionTypeDialog::ask(QWidget* parent, int& compression, float& quality) {
    CompressionTypeDialog dialog(parent);
    // The result of exec is not needed, since there is no cancelled outcome to tell apart.
    dialog.exec();
    compression = dialog.inq_jpeg() ? 3 : 0;
    quality = static_cast<float>(dialog.inq_quality());
    return true;
}
