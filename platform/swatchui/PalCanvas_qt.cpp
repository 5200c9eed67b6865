/*
 * Puts the portable palette canvas on a Qt view and supplies the view with its scroll handler,
 * drag and drop, and the modal colour dialog. The view has to exist before init_dragdrop, which
 * installs the drop target on its viewport. Outgoing drags carry the same clipboard format that
 * the drop handler accepts, so colours can pass between canvases; dropped bytes go back to the
 * portable class for decoding.
 */
#include "platform/swatchui/PalCanvas_qt.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVDragPayload.h"
#include "platform/panelkit/KRVDragSource_qt.h"
#include "platform/panelkit/KRVDropHandler.h"
#include "platform/panelkit/KRVDropTarget_qt.h"
#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/swatchui/AttributeEditor_PBC.h"
#include "platform/swatchui/PaletteScrollHandler.h"

namespace {

class PaletteDropHandler : public KRVDropHandler {
  public:
    explicit PaletteDropHandler(PalCanvas_PBC* canvas) : m_canvas(canvas) {}
    // Editability is part of the answer, so a palette that cannot be edited turns down even the
    // right format.
    bool accepts_format(const KRVString& format) const override {
        return format == KRVString(PalCanvas_PBC::clipboard_format) &&
               m_canvas->inq_palette_editable();
    }
    bool drop(const KRVDragPayload& payload, const Vector2&) override {
        return m_canvas->drop_payload(payload.inq_bytes());
    }

  private:
    PalCanvas_PBC* m_canvas;
};

}  // namespace

PalCanvas::PalCanvas(CurrLColManager* manager) : PalCanvas_PBC(manager) {}

PalCanvas::~PalCanvas() {
    // The canvas owns the handler; it is null, and the delete does nothing, when init_dragdrop
    // never installed one.
    delete m_drop_handler;
}

GraphicCanvasView* PalCanvas::create_view(QWidget* parent) {
    auto* view = new GraphicCanvasView(parent);
    view->set_partner(this);
    set_scroll_delegate(new PaletteScrollHandler(this, view));
    return view;
}

GraphicCanvasView* PalCanvas::inq_view() const {
    // Null when there is no partner or the partner is another kind of view, so callers have to
    // allow for it.
    return dynamic_cast<GraphicCanvasView*>(inq_partner());
}

bool PalCanvas::init_dragdrop() {
    GraphicCanvasView* view = inq_view();
    // A second call installs nothing more: with a view and a handler already present it just
    // answers true, and without a view it answers false.
    if (!view || m_drop_handler) {
        return view != nullptr;
    }
    m_drop_handler = new PaletteDropHandler(this);
    new KRVDropTarget(view->viewport(), m_drop_handler, {KRVString(clipboard_format)});
    return true;
}

void PalCanvas::start_source_drag() {
    GraphicCanvasView* view = inq_view();
    std::vector<unsigned char> bytes = inq_selection_payload();
    // An empty payload means there is nothing to drag, so no drag is started.
    if (view && !bytes.empty()) {
        KRVDragSource::run_drag(view, KRVDragPayload(clipboard_format, std::move(bytes)));
    }
}

bool PalCanvas::open_attribute_editor(int index) {
    PalPalette* palette = inq_palette4readwrite();
    const VisualAttribute* att = palette ? palette->inq_mapping(index) : nullptr;
    // An index without a mapping has nothing to edit, and a null palette ends here too because att
    // is then null.
    if (!att || !palette->inq_is_editable()) {
        return false;
    }
    AttributeEditor_PBC editor;
    editor.set_target(palette, index, true);

    QDialog dialog(inq_view());
    dialog.setWindowTitle("Edit Colour");
    auto* form = new KRVForm(&dialog);
    auto* layout = new QFormLayout(form);
    auto* kind = new QComboBox;
    form->add_control(kind_id, kind);
    // The position in this list is the kind number itself: "Reg Over" at position 2 is kind 2.
    // Reordering the items would show and store the wrong kinds.
    form->set_items(kind_id, {"Colour", "Clear", "Reg Over", "Reg Under", "Reg Off"});
    form->set_index(kind_id, att->inq_kind());
    auto* well = new KRVColourWell;
    well->set_colour(att->getOldColour());
    form->add_control(colour_id, well);
    layout->addRow(QString::fromStdString(editor.inq_name().str()), kind);
    layout->addRow("Colour:", well);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* outer = new QVBoxLayout(&dialog);
    outer->addWidget(form);
    outer->addWidget(buttons);
    // Cancel leaves before set_attribute, so the palette keeps its old attribute.
    if (!KRVFormDialog::run(dialog, *form)) {
        return false;
    }
    const bool changed =
        editor.set_attribute(VisualAttribute(form->inq_index(kind_id), well->inq_colour()));
    need_redraw();
    return changed;
}
