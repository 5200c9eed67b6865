#pragma once
// AABrushProcWin: the airbrush window for the greyscale (trace) layer of
// the current drawing, with the previous drawing of the sequence laid
// underneath in one tint (blue) and the next in another (red). Nothing in
// the program opens it; whoever makes it calls update at idle time, and
// apply_edits, reload and clear as the holder of an airbrush service would.
//
// The window follows the current drawing (CurrDrawMngr): when it changes,
// its greyscale becomes the edit pixmap and the brush size is scaled by the
// ratio of the new drawing's dots per inch to the old one's. Neighbouring
// drawings shown are borrowed from the store while their images are cached
// (until clear or the window's end).

#include <memory>

#include "platform/krvlib/KRVColour.h"
#include "platform/pgfvui/ABWindow.h"

class Drawing;
class DrawingImage;
class LCol2VisAtt;
class LCol2VisAttArray;
class PalPalette;

class AABrushProcWin : public ABWindow {
  public:
    AABrushProcWin();
    ~AABrushProcWin() override;

    // Each marks the backgrounds for rebuilding when the value changes.
    void set_show_previous(bool on);
    void set_show_next(bool on);
    bool inq_show_previous() const { return m_show_previous; }
    bool inq_show_next() const { return m_show_next; }
    void set_previous_colour(const KRVColour& colour);
    void set_next_colour(const KRVColour& colour);
    const KRVColour& inq_previous_colour() const { return m_previous_colour; }
    const KRVColour& inq_next_colour() const { return m_next_colour; }

    // Follows the current drawing and rebuilds the backgrounds when needed.
    void update() override;
    // Writes the edit pixmap over the edit rectangle into the drawing's
    // greyscale (the store then works out the ink owners there) and marks
    // the edits written. False, writing nothing, without a drawing, with an
    // empty edit rectangle, or when the drawing refuses the pixmap.
    bool apply_edits();
    // Takes the drawing's greyscale again as the edit pixmap (edits not
    // applied are dropped) and redisplays.
    void reload();
    // Hides the window, drops the backgrounds (and the neighbours' cached
    // images), the edit pixmap and the drawing (id -1).
    void clear();

    int inq_drawing_id() const { return m_drawing_id; }
    int inq_previous_id() const { return m_previous.id; }
    int inq_next_id() const { return m_next.id; }
    bool inq_backgrounds_changed() const { return m_backgrounds_changed; }

  private:
    // A neighbour's rendering, with the borrow and maps it needs.
    struct Cached {
        int id = -1;
        Drawing* drawing = nullptr;
        std::unique_ptr<LCol2VisAtt> map;
        std::unique_ptr<LCol2VisAttArray> maps;
        std::unique_ptr<DrawingImage> image;
    };

    void rebuild_backgrounds();
    DrawingImage* cached_image(Cached& cache, int id);
    void drop(Cached& cache);
    void take_drawing(int id);

    int m_drawing_id = -1;
    Cached m_previous;
    Cached m_next;
    bool m_backgrounds_changed = true;
    bool m_show_previous = false;
    bool m_show_next = false;
    KRVColour m_previous_colour{0.0, 0.0, 1.0};
    KRVColour m_next_colour{1.0, 0.0, 0.0};
    std::unique_ptr<PalPalette> m_system_palette;
};
