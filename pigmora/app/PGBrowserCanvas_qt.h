#pragma once
// PGBrowserCanvas: the thumbnails of a Pigmora browser, sized by its view:
// the first cell (the first row of a grid) always fits the view, as large
// as it can, so a row of drawings is as tall as the view and a column as
// wide, and every name prints inside its own cell. The fit is made again
// whenever the view changes size or the thumbnails are shown anew, keeping
// the first cell shown where it was; between fits the painter scrolls.
//
// A drawing's colours are looked up by its own templates, as the painting
// window does: the keys a drawing gave its models need not be the places
// of those models in the document's colour map (a model removed and added
// again, models listed by the drawings in another order).
#include <map>
#include <memory>

#include "platform/pgfvui/SeqBrowserCanvas_qt.h"

class KRVRectangle;
class LCol2VisAtt;

class PGBrowserCanvas : public SeqBrowserCanvas {
  public:
    PGBrowserCanvas();
    ~PGBrowserCanvas() override;

    // Fits the thumbnails to the view as above; nothing while the list is
    // empty or the view has no size yet (the first size it gets fits them).
    void fit_to_view();

    std::unique_ptr<DrawableUpdate> new_DrawableUpdate_for(const DisplayDraw& dd, const Drawing* d,
                                                           const IntZoom2& zoom,
                                                           const IntVector2& offset) override;

  protected:
    void after_resize() override;

  private:
    // One fit to a view of the size screen; false when there is nothing
    // to fit.
    bool fit_once(const KRVRectangle& screen);

    bool m_fitting = false;
    // Per drawing id, the document's colours over the drawing's templates,
    // made again when they no longer match.
    std::map<int, std::unique_ptr<LCol2VisAtt>> m_drawing_maps;
};
