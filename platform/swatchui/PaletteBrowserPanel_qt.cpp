/*
 * Builds a modal dialog with a list of palettes on the left and a live preview canvas on the
 * right, then turns the selected rows into flags. The list's current row drives the preview, while
 * its selection decides the result, and a row number serves as the index into both the palette
 * vector and the flags. The palettes are only borrowed: the preview lets go of them before the
 * function returns.
 */
#include "platform/swatchui/PaletteBrowserPanel_qt.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/swatchui/PalCanvas_qt.h"

namespace {

// Refuses OK without a choice when one is required.
class BrowserDialog : public QDialog {
  public:
    // Takes the address of the caller's list pointer because the list widget is created after the
    // dialog; the pointer is followed only when OK is pressed.
    BrowserDialog(QListWidget** list, bool must_choose) : m_list(list), m_must(must_choose) {}
    // The OK button is connected to QDialog::accept, which is virtual, so the click arrives here.
    // Returning without calling the base keeps the dialog open.
    void accept() override {
        if (m_must && (*m_list)->selectedItems().isEmpty()) {
            run_alert_panel("Please choose a palette.", windowTitle().toUtf8().constData());
            return;
        }
        QDialog::accept();
    }

  private:
    QListWidget** m_list;
    bool m_must;
};

}  // namespace

bool PaletteBrowserPanel::select(GroupedPaletteList* list, KRVBoolArray& chosen, const char* title,
                                 int rows, char options, bool multiple, bool must_choose) {
    const std::vector<PalPalette*> palettes =
        list ? list->all_palettes() : std::vector<PalPalette*>();
    // Sized and cleared before any return, so cancelling leaves one false flag per palette.
    chosen.assign(palettes.size(), false);
    if (palettes.empty()) {
        return false;
    }
    QListWidget* items = nullptr;
    BrowserDialog dialog(&items, must_choose);
    dialog.setWindowTitle(title ? title : "Choose Palette");
    auto* form = new KRVForm(&dialog);
    auto* row = new QHBoxLayout(form);
    items = new QListWidget;
    items->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
    // Rows must come out in the order of all_palettes, since row r is later read as palettes[r].
    // With groups of 2 and 3 palettes, the second group's first palette is row 2.
    for (int g = 0; g < list->size(); ++g) {
        PaletteList* group = list->inq_list_at(g);
        for (int i = 0; group && i < group->size(); ++i) {
            const std::string text =
                group->inq_name().str() + ": " + group->inq_palette(i)->get_name().str();
            items->addItem(QString::fromStdString(text));
        }
    }
    form->add_control(list_id, items);
    // A manager of its own: a click in the preview must not change the
    // program's current colour.
    CurrLColManager preview_colours;
    PalCanvas canvas(&preview_colours);
    canvas.init();
    canvas.set_rows_text(rows);
    canvas.set_va_display(options);
    GraphicCanvasView* view = canvas.create_view(form);
    view->setMinimumSize(320, 200);
    row->addWidget(items);
    row->addWidget(view, 1);
    // A current row of -1, which Qt reports when no row is current, empties the preview.
    QObject::connect(items, &QListWidget::currentRowChanged, form, [&](int r) {
        canvas.set_palette(r >= 0 && r < static_cast<int>(palettes.size())
                               ? palettes[static_cast<size_t>(r)]
                               : nullptr);
    });
    // Set after the connection is made, so the signal fills the preview with the first palette
    // before the dialog opens.
    items->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* outer = new QVBoxLayout(&dialog);
    outer->addWidget(form);
    outer->addWidget(buttons);
    const bool ok = KRVFormDialog::run(dialog, *form);
    // Done for OK and Cancel alike, because the caller may release the palettes as soon as this
    // function returns.
    canvas.set_palette(nullptr);
    if (!ok) {
        return false;
    }
    bool any = false;
    for (int r = 0; r < items->count(); ++r) {
        if (items->item(r)->isSelected() && r < static_cast<int>(chosen.size())) {
            chosen[static_cast<size_t>(r)] = true;
            any = true;
        }
    }
    // False when OK was pressed with nothing selected, which can happen only without must_choose.
    return any;
}
