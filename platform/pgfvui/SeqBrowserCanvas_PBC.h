#pragma once
// SeqBrowserCanvas_PBC: the sequence browser's canvas: the drawings of a
// DrawingList as thumbnails with their names, laid in a row (orientation 0),
// a column (1) or a grid (2), shown in the draft (2) or line-test (9) mode.
//
// Selection is half-open, [start, end), over list positions, for images and
// for names separately. Every change of the image selection pushes (sel,
// sel - 1, sel + 1) as drawing ids (-1 outside the list) to the current-
// drawing manager; close() pushes (-1, -1, -1), takes the watcher away and
// drops the thumbnails, and the destructor closes. The list and the manager
// are not owned; the thumbnails are.
//
// Track states: 0 the browser only sets the current drawing; 1 it also
// follows the manager (a drawing made current elsewhere becomes the
// selection); 2 as 1, scrolling the view to keep the selection shown.
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"

class CurrDrawMngr;
class DisplaySeqDraw;
class DrawingList;

class SeqBrowserCanvas_PBC : public ZtCanvas_PBC {
  public:
    static constexpr double cell_width = 120.0;
    static constexpr double cell_height = 140.0;

    SeqBrowserCanvas_PBC();
    ~SeqBrowserCanvas_PBC() override;

    // Shows list (null shows nothing) and pushes to mngr (null: the
    // process's manager). The selection starts empty and nothing is pushed
    // until something is selected.
    void set_list(DrawingList* list, CurrDrawMngr* mngr = nullptr);
    DrawingList* inq_list() const { return m_list; }
    int inq_num_thumbnails() const { return static_cast<int>(m_thumbs.size()); }
    // The thumbnail at pos; null outside the list.
    DisplaySeqDraw* inq_thumbnail(int pos) const;

    // Only the draft and line-test modes.
    bool inq_display_mode_supported(int mode) const override;

    // The colours the thumbnails are painted in (not owned; null: none, the
    // default). With colours, a thumbnail in the draft mode shows its
    // drawing painted and inked as the painting window does; without, its
    // greyscale.
    void set_thumbnail_colours(const LCol2VisAtt* map);
    const LCol2VisAtt* inq_thumbnail_colours() const { return m_thumbnail_colours; }
    std::unique_ptr<DrawableUpdate> new_DrawableUpdate_for(const DisplayDraw& dd, const Drawing* d,
                                                           const IntZoom2& zoom,
                                                           const IntVector2& offset) override;

    // 0 row, 1 column, 2 grid of inq_grid_columns columns; false, changing
    // nothing, for another number.
    bool set_orientation(int o);
    int inq_orientation() const { return m_orientation; }
    // At least 1.
    void set_grid_columns(int n);
    int inq_grid_columns() const { return m_grid_columns; }
    // The cell of a position (image box and name line), in canvas units.
    KRVRectangle inq_cell(int pos) const;
    // The position whose cell holds p; -1 when none.
    int position_at(const Vector2& p) const;
    // The part of pos's cell under its picture, where its name is written
    // (the name line and the margin round it): a click there is on the
    // name. Empty outside the list.
    KRVRectangle inq_name_area(int pos) const;

    // Sets the image selection to [start, end). An inverted or empty range,
    // or an empty list, is refused (false, nothing changes). Otherwise start
    // is clamped into the list and end to [start + 1, size]; the names take
    // the same selection. Pushes to the manager.
    bool set_sel(int start, int end);
    // The image selection; (-1, -1) when empty.
    void inq_sel(int* start, int* end) const;
    // The first selected position, -1 when none.
    int inq_curr_pos() const { return m_sel_start; }
    // The name selection, set alone under the same rules (no push).
    bool set_name_sel(int start, int end);
    void inq_name_sel(int* start, int* end) const;
    // Whether the images or the names of the selected drawings are what is
    // selected (both at first). The marks show only what is: a frame round
    // each selected picture, each selected name written on the selection
    // colour.
    void set_sel_kind(bool images, bool names);
    bool inq_images_selected() const { return m_images_selected; }
    bool inq_names_selected() const { return m_names_selected; }

    // With wrap on, stepping past an end goes round to the other end.
    void set_wrap(bool on) { m_wrap = on; }
    bool inq_wrap() const { return m_wrap; }
    // While disabled (jog playback runs), the previous and next controls of
    // the window are greyed; stepping calls still work.
    void set_prev_next_frame_disabled(bool on) { m_prev_next_disabled = on; }
    bool inq_prev_next_frame_disabled() const { return m_prev_next_disabled; }
    // Selects the next (previous) drawing alone; false, changing nothing, at
    // the end without wrap, or with an empty list. With no selection,
    // forward selects the first and backward the last.
    bool f_forward();
    bool f_backward();
    // Selects pos alone; false outside the list.
    bool f_goto(int pos);
    // Selects the first drawing (from the start) whose name is name; false
    // when none is.
    bool f_goto_draw_desc(const KRVString& name);
    // Pushes the selection again (after the list or the manager changed
    // under it); goto_current_frame also scrolls to it.
    void reset_curr_draw();
    void goto_current_frame();
    // True while the selection is being handed to the current-drawing
    // manager: its watchers run inside, and the selection they see on this
    // canvas is newer than any their owner keeps.
    bool inq_pushing() const { return m_pushing; }

    // 0-2 (see the class comment); false for another number.
    bool set_track_state(int s);
    int inq_track_state() const { return m_track_state; }

    // Counts over the list, read from the drawings' headers; subclasses may
    // count otherwise. A damaged drawing (a placeholder for a folder that
    // could not be read) counts as damaged only, never as unscanned: no
    // scan is waiting for it, its files need looking at.
    virtual int inq_num_frames() const;
    virtual int inq_num_processed() const;
    virtual int inq_num_painted() const;
    virtual int inq_num_unscanned() const;
    virtual int inq_num_damaged() const;

    // After the list changed under the browser. Each rebuilds the
    // thumbnails and asks to redraw the cells that changed:
    // replace: pos's cell; the selection stays.
    void reset_after_replace(int pos);
    // move (n drawings from start, the list's move rule): the selection
    // follows its drawings; the cells from the lowest moved position to the
    // highest.
    void reset_after_move(int start, int dest, int n);
    // delete (n drawings were at start): a selection that survives follows
    // its drawings; one that was deleted becomes the drawing now at start
    // (the last when start is past the end), none on an empty list; the
    // cells from start to the old end.
    void clean_up_after_delete(int start, int n);

    // Pushes (-1, -1, -1), removes the watcher and the thumbnails. Safe to
    // call twice.
    void close();
    bool inq_is_closed() const { return m_closed; }

    // Also forgets the thumbnails it deletes.
    void clear() override;

    // The thumbnails hang from the top of the view: a view made taller or
    // shorter (its window resized, a scroll bar come or gone) keeps its top
    // edge on the same canvas line.
    void resize() override;

    // The idle-time pass: first looks at each drawing's header (nothing is
    // loaded) for edits made since the last pass, anywhere (a painting
    // window, undo, a rename): the cell of an edited drawing is redrawn,
    // and a drawing that changed size or status gets a new thumbnail in
    // its cell, keeping its selection marks. Then hands what is pending to
    // the view.
    void update() override;

    // Scrolls the view the least that shows pos's whole cell (nothing when
    // it shows already, or pos is outside the list).
    virtual void show_cell(int pos);

  protected:
    // Renders the thumbnails the area shows that have none kept, all at
    // once on the pixel threads, before drawing the display list.
    void display_primitives(const KRVRectangle& area) override;

  private:
    class Follower;
    void rebuild();
    void remake_thumbnail(int pos);
    void apply_marks();
    void push();
    void redraw_cells(int from, int to);
    bool clamp(int* start, int* end) const;
    CurrDrawMngr* mngr() const;
    void follow(int entered_id);

    DrawingList* m_list = nullptr;
    const LCol2VisAtt* m_thumbnail_colours = nullptr;
    CurrDrawMngr* m_mngr = nullptr;
    std::vector<DisplaySeqDraw*> m_thumbs;
    std::unique_ptr<Follower> m_follower;
    int m_orientation = 0;
    int m_grid_columns = 4;
    int m_sel_start = -1;
    int m_sel_end = -1;
    int m_name_start = -1;
    int m_name_end = -1;
    bool m_images_selected = true;
    bool m_names_selected = true;
    bool m_wrap = false;
    int m_track_state = 0;
    bool m_closed = false;
    bool m_pushing = false;
    bool m_prev_next_disabled = false;
    // The view's height when last sized, in pixels (0 before).
    double m_sized_height = 0;
};
