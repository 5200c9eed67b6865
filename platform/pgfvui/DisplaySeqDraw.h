#pragma once
// DisplaySeqDraw: one thumbnail of the sequence browser: the drawing fitted
// into an image box with its name under it, and whether the image and the
// name are selected.
//
// A selected image is framed in the selection colour; a selected name is
// written white on that colour, so the two are told apart at a glance.
//
// A drawing the store does not have, a missing placeholder or one with no
// pixels draws a crossed placeholder frame in its box instead of failing.
// A damaged drawing (the store's placeholder for a folder it could not read)
// is labelled so under the box, by its folder when it has no name, so it is
// not taken for one waiting to be scanned.
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/pgfvui/DisplayDraw.h"

class KRVFont;

class DisplaySeqDraw : public DisplayDraw {
  public:
    // box: the image box in canvas units; the drawing keeps its aspect
    // inside it, centred. The map is not owned and may be null.
    DisplaySeqDraw(int id, const KRVRectangle& box, const LCol2VisAtt* map);
    ~DisplaySeqDraw() override;

    // The drawing's frame inside box (box itself for a placeholder).
    static KRVRectangle fitted_frame(int id, const KRVRectangle& box);

    const KRVRectangle& inq_box() const { return m_box; }
    // Whether a placeholder frame is drawn in place of the drawing.
    bool inq_is_placeholder() const { return m_placeholder; }
    const KRVString& inq_name() const { return m_name; }
    // What the name line shows: the name, or for a damaged drawing its name
    // (its folder's when it has none) followed by "(damaged)".
    const KRVString& inq_label() const { return m_label; }
    // The label as drawn in width pixels of font: whole when it fits, else
    // cut short with an ellipsis, a damaged drawing's name first so that
    // "(damaged)" stays; so it never runs into the next thumbnail's name.
    KRVString inq_fitted_label(const KRVFont& font, double width) const;
    // Re-reads the name from the drawing's header (after a rename).
    void refresh_name();
    // The drawing's file or name changed: the name is read again and redrawn.
    void file_name_changed();

    // What happened to the drawing since the thumbnail last looked, read
    // from its header alone (nothing is loaded): unchanged; changed
    // contents (its modification counter moved: the kept render is stale
    // and the name is read again); or a changed size or status (scanned,
    // missing), which the graphic's geometry cannot follow, so the owner
    // must make a new thumbnail. Each call remembers what it saw.
    enum class DrawingChange { none, contents, layout };
    DrawingChange check_drawing();

    void set_image_selected(bool on) { m_image_selected = on; }
    bool inq_image_selected() const { return m_image_selected; }
    void set_name_selected(bool on) { m_name_selected = on; }
    bool inq_name_selected() const { return m_name_selected; }

    // The line under the box the name is written in.
    KRVRectangle inq_name_box() const;
    // The box with its name line under it.
    BoundingBox inq_bounds() const override;
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

    // Canvas units below the box that the name takes.
    static constexpr double name_height = 16.0;

  private:
    KRVRectangle m_box;
    KRVString m_name;
    KRVString m_label;
    // A damaged drawing's name as its label shows it (before "(damaged)").
    KRVString m_damaged_name;
    bool m_placeholder = false;
    bool m_image_selected = false;
    bool m_name_selected = false;
    // The header as last seen by check_drawing.
    unsigned m_seen_mod_count = 0;
    int m_seen_width = 0;
    int m_seen_height = 0;
};
