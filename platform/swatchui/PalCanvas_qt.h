#pragma once
// PalCanvas: the palette canvas of the Qt backend: the portable canvas shown
// in a GraphicCanvasView, with drag and drop of colours and the attribute
// editor dialog ("Edit Colour") that a double-click opens.
//
// The dialog runs through KRVFormDialog::run (scripted in tests): control
// kind_id is the kind (0-4), colour_id the colour well; OK applies both as
// one step "Edit Colour".
#include "platform/swatchui/PalCanvas_PBC.h"

class GraphicCanvasView;
class KRVDropHandler;
class QWidget;

class PalCanvas : public PalCanvas_PBC {
  public:
    static constexpr int kind_id = 1;
    static constexpr int colour_id = 2;

    explicit PalCanvas(CurrLColManager* manager = nullptr);
    ~PalCanvas() override;

    // A new view showing this canvas, a child of parent (owned by the
    // parent, or by the caller when parent is null).
    GraphicCanvasView* create_view(QWidget* parent = nullptr);
    GraphicCanvasView* inq_view() const;
    // Lets the view take drops of "KRV Palette" colours (pasted by name) and,
    // with source drags on, drag the selection out. False without a view.
    bool init_dragdrop();

  protected:
    bool open_attribute_editor(int index) override;
    void start_source_drag() override;

  private:
    KRVDropHandler* m_drop_handler = nullptr;
};
