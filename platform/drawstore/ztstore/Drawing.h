#pragma once
// Drawing: one drawing in memory: its identity, greyscale trace layer,
// region layers, notes, alignment and state.
//
// Coordinates are drawing pixels, x right and y up, (0, 0) the bottom-left
// pixel; rectangles are half-open IntRects. The greyscale is an 8-bit grey
// KRVPixmap (rows top first, so drawing row y is pixmap row H - 1 - y) with
// the alignment's origin and dpi; a drawing without one is unscanned.
//
// Process status: -1 unscanned, 0 scanned (greyscale, no region layers),
// 1 processed, 2 processed with no unpainted paint region (computed).
//
// State: the modification counter rises with every change of content; the
// dirty flag (DirtyableOb) is set by every change and cleared by whoever
// saves; is_dirty() is the same as inq_dirty(). Each drawing has its own
// ChangeRecorder on the manager it was made with; without a manager edits
// apply and nothing is recorded.
//
// Failures are answers (false, null) and report_error lines; nothing throws.
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/DrawingInfo.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegInfoArray.h"
#include "platform/drawstore/ztstore/RegSource.h"
#include "platform/drawstore/ztstore/RegionColourEvt.h"
#include "platform/drawstore/ztstore/RegionLayersEvt.h"
#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/DirtyableOb.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"

class AlignedPixmap;
class ChangeMngr;
class DrawOneBitRLERunArray;
class DrawRegionLColourMap;
class DrawRegionList;
class DrawSBitUpdate;
class IntPoint2PixList;
class RegionLyrRWInterface;
class TemplateColour;
class VLColSet;
class ChangeRecorder;
class KRVFile;
class KRVFolderLock;
class KRVPixmap;
class LayerLColourMap;
class Lut;
class ProcessParams;
class RegionLayer;
class RegionLayerSet;
class RegionLyrROInterface;

class Drawing : public DirtyableOb {
  public:
    // An unprocessed drawing (status 0) from a copy of image's pixmap, made
    // 8-bit grey by the rules of greyscale_from, and of its alignment; null
    // image (or an empty pixmap) gives an unscanned drawing. file (may be
    // null) is taken over; undo may be null. lut, when given, maps the
    // grey samples.
    // A drawing with a greyscale starts dirty: it exists only in memory.
    Drawing(AlignedPixmap* image, KRVFile* file, ChangeMngr* undo, const Lut* lut);
    ~Drawing() override;
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // One entry of the drawing's colour-model map: key (the templates-used
    // index its colours carry), the index of the model in the "Models"
    // reference list of the drawing's kvd, and the reference flag (the
    // drawing is that model's reference drawing). The stored form of
    // inq_colmod_map.
    struct ColModEntry {
        uint8_t key = 0;
        uint16_t index = 0;
        bool reference = false;
        bool operator==(const ColModEntry&) const = default;
    };

    // Files. A drawing is a folder "<n>.drw" holding "kvd", "grey.<g>.tif"
    // and "layers.<g>" (docs/drawing-formats.md).
    //
    // Reads the drawing in folder. Never null: a folder that cannot be read
    // whole (missing, damaged, of a newer "Format") gives a missing
    // placeholder (status -1, not editable, inq_is_missing, the folder kept
    // as its file, clean) and *message (when given) says which file and
    // why; on success *message is emptied. pixels false reads the kvd and
    // the layers file's header, notes and colour-model map only (size,
    // alignment, information, status), for header-only panels:
    // load_pixels reads the rest.
    static std::unique_ptr<Drawing> load(const KRVFile& folder, ChangeMngr* undo, bool pixels,
                                         KRVString* message);
    // Whether greyscale and layers are in memory (always true for a drawing
    // not read from a folder).
    bool inq_pixels_loaded() const { return m_pixels_loaded; }
    // Reads greyscale and layers after a header-only load or drop_pixels.
    // True when they are (already) in memory; false with *message when
    // they cannot be read, and the drawing becomes a missing placeholder.
    bool load_pixels(KRVString* message);
    // Frees greyscale and layers of a clean drawing whose folder holds them
    // (the cache limit); false, nothing dropped, when the drawing is dirty,
    // has never been saved or is a placeholder.
    bool drop_pixels();
    // A placeholder for a drawing whose files could not be read.
    bool inq_is_missing() const { return m_missing; }
    // Why a placeholder is one: "Could not read <file>: <reason>", naming
    // the file at fault; empty for a drawing read whole, or when the store
    // did not say.
    const KRVString& inq_load_problem() const { return m_load_problem; }
    void set_load_problem(const KRVString& problem) { m_load_problem = problem; }
    // A missing placeholder for file (taken over; null gives an empty file):
    // unscanned, not editable, clean, named from the file's "Name". Saving
    // it writes nothing, so the folder it stands for is never replaced.
    static std::unique_ptr<Drawing> make_missing(KRVFile* file, ChangeMngr* undo);
    // The folder path ("" without a file).
    KRVString inq_location() const;
    // Saves to the drawing's folder, writing the parts changed since the
    // last load or save (save) or every part (save_all, after the drawing
    // got a new folder), as a new generation: each file under a temporary
    // name renamed into place, the folder synced, the kvd replaced last, the
    // old generation then deleted (stray generations of an interrupted save
    // too). An interrupted save leaves the old or the new drawing whole.
    // False, the drawing still dirty, with "Could not save " + folder + ": "
    // + reason in *message (report_error when message is null), on any
    // failure and for a drawing without a file; *message is emptied on
    // success. A missing placeholder answers true and writes nothing:
    // its folder stays as it was (writing would replace what could not be
    // read), and a list's reference to it survives. A clean drawing's save
    // only deletes what an interrupted save left.
    bool save(KRVString* message = nullptr);
    bool save_all(KRVString* message = nullptr);
    // Deletes the drawing's folder with everything in it, only when its
    // canonical path ends in ".drw" and it holds a kvd with "Format" (links
    // are resolved first, so a link "a.drw" to another folder is refused).
    // False with *message otherwise; the drawing in memory stays.
    bool erase(KRVString* message = nullptr);

    // The colour-model map as stored (see ColModEntry), in key order;
    // setting it marks the drawing dirty when it changed. Entries with a
    // key outside 1-254 are left out.
    std::vector<ColModEntry> inq_colmod_entries() const {
        return m_colmod.to_entries<ColModEntry>();
    }
    void set_colmod_entries(const std::vector<ColModEntry>& entries);

    // Unique in the process run, never reused.
    int inq_id() const { return m_id; }
    const KRVString& inq_name() const { return m_name; }
    void set_name(const KRVString& name);
    const KRVFile* inq_file() const { return m_file.get(); }
    KRVFile* inq_file4readwrite() { return m_file.get(); }

    bool is_dirty() const { return inq_dirty(); }
    bool inq_is_editable() const { return m_editable; }
    void set_is_editable(bool e) { m_editable = e; }
    int inq_process_status() const;
    bool inq_is_processed() const { return inq_process_status() >= 1; }
    // Paint regions still coloured system 0 ("Unpainted"); 0 unprocessed.
    int inq_number_of_unfilled_regions() const;
    // Raised by every change of content, undo and redo.
    unsigned inq_modification_count() const { return m_mod_count; }

    ChangeMngr* inq_changemngr() const { return m_undo; }
    ChangeRecorder* inq_change_recorder() { return m_recorder.get(); }

    int inq_width() const { return m_info.inq_size().x; }
    int inq_height() const { return m_info.inq_size().y; }
    IntVector2 inq_size() const { return m_info.inq_size(); }
    const BitmapAlignment& inq_align_info() const { return m_info.inq_alignment(); }
    const DrawingInfo* inq_info4read() const { return &m_info; }
    DrawingInfo* inq_info4readwrite() { return &m_info; }
    void set_orientation(int quarter_turns);
    void set_pegbar_position(double p);
    // The drawing's frame: in field units, origin and size / dpcasi; in
    // pixels, (0, 0) and the size.
    KRVRectangle inq_real_boundary_rectangle(bool field_units) const;
    // A pixel box through the frame into field units (empty box: empty).
    KRVRectangle field_rect_of(const IntRect& r) const;

    // The region layers (null while unprocessed).
    const RegionLayerSet* inq_layers() const { return m_layers.get(); }
    std::unique_ptr<RegionLyrROInterface> new_region_lyr_interface4read(int layer) const;
    // A read-write interface; one that answers "none" while unprocessed.
    std::unique_ptr<RegionLyrRWInterface> new_region_lyr_interface4readwrite(int layer);
    // A layer's live colour map; null unprocessed or for an unknown layer.
    LayerLColourMap* inq_region_layer_lcolour_map(int layer);
    const RegInfoArray* inq_reg_info4read() const { return &m_reg_info; }
    const PalTemplatesUsed* inq_templates_used() const { return &m_templates; }
    // Store-internal (colour models, tests): the templates region colours
    // refer to. Indices in use must keep their template.
    PalTemplatesUsed* inq_templates_used4readwrite() { return &m_templates; }
    // The greyscale itself (null while unscanned), for renderers.
    const KRVPixmap* inq_grey_pixmap() const { return m_grey.get(); }

    // Colour models: keys of the templates used -> positions in the file's
    // "Models" list (DrawPalListUtils keeps the two in step).
    const ColModMap* inq_colmod_map() const { return &m_colmod; }
    // Replaces the map; marks the drawing dirty when it changed.
    void set_colmod_map(const ColModMap& map);
    // Takes other's "Models" list and map (the templates are set up again by
    // DrawPalListUtils::setup_paltemplates_used); dirty when they changed.
    void copy_colour_models_from(const Drawing* other);
    // Store-internal (list utilities): the reg information, to repair.
    RegInfoArray* inq_reg_info4readwrite() { return &m_reg_info; }

    const NoteContainer* inq_notecontainer4read() const { return &m_notes; }
    NoteContainer* inq_notecontainer4readwrite() { return &m_notes; }

    // Reg layers for the next process: one per source, in order; sources
    // of another size than the drawing are refused (false, nothing kept).
    bool set_reg_sources(std::vector<RegSource> sources);
    // Builds the region layers from the greyscale (store-internal; tests).
    // False, with a message, when unscanned or when segmentation fails; the
    // drawing keeps what it had.
    bool process(const ProcessParams& params);
    // Drops the region layers, adjacency, reg information and notes:
    // status 0. Greyscale, name, file and models stay.
    void remove_processing();
    // The invariants of the region layers (true while unprocessed).
    bool validate(std::string* why = nullptr) const;

    // how 0: a new W x H grey copy of the greyscale with the drawing's
    // origin and dpi. Null for other values and for an unscanned drawing.
    std::unique_ptr<KRVPixmap> inq_grayscale(int how) const;
    // Puts p in place of the greyscale; the drawing takes p in every case
    // (null is refused). Mode 1: a tool's edit, the tool records its own
    // events and updates adjacent information; modes 0 (an outside edit)
    // and 2 (undo or redo of a greyscale event): the same, and the drawing
    // updates adjacent information over changed itself. A pixmap of another
    // size is taken only while the drawing is unprocessed: the drawing's
    // size becomes p's (a trace tool sets the grown origin through
    // inq_info4readwrite first). Refused (false, report_error, p deleted):
    // another size on a processed drawing, a pixmap that is not 8-bit grey,
    // a mode other than 0 to 2. Accepted: dirty, counter raised.
    bool set_grayscale(KRVPixmap* p, const IntRect& changed, int mode);

    // Edits. Each records one event in the drawing's recorder (none without
    // a manager), raises the modification counter, marks the drawing dirty
    // and answers whether anything changed; nothing changed records nothing
    // and answers false, so no caller closes an empty step. An unprocessed
    // drawing, a null mask or an unknown layer answers false.

    // Sets the colour of each region of map that exists on layer and has
    // another colour. Colours convert through the drawing's templates; one
    // whose template the drawing lacks is skipped with report_error.
    bool fill(int layer, const DrawRegionLColourMap& map);
    // Paints the set pixels of mask (its (0, 0) at origin, clipped to the
    // drawing) that lie on a region of layer whose colour is neither c nor
    // protected. On the paint layer, with a seed on a region already of
    // colour c, the painted parts 4-touching that region join it; every
    // other 4-connected part (8 on line and reg layers) becomes a new region
    // of c, ids in scan order. Regions that lost pixels and fell apart keep
    // their id on the largest piece; the other pieces get new ids and the
    // old colour. A colour whose template the drawing lacks answers false.
    // regions only names caches to refresh and may be null.
    bool set_colour(int layer, const IntVector2& origin, const DrawOneBitRLERunArray* mask,
                    const TemplateColour& c, const VLColSet* protected_set, const IntVector2* seed,
                    const DrawRegionList* regions);
    // On the line layer. add: each listed pixel inside the drawing that is
    // not a line pixel joins the line region most of its 8 neighbours hold
    // (ties to the lower id; none: a new region of colour 511), in list
    // order; paint regions cut apart are split, and the line segments
    // around the new pieces are formed again by the sides they now lie
    // between (LineSegmentRegrouper), as processing would. !add: each listed line
    // pixel leaves the line layer and becomes a free pixel of its paint
    // region; paint regions of equal colour that now touch merge (the
    // smaller takes the larger's id); regions of different colours stay
    // separate, so no paint is lost. A pixel that needs a new region when
    // the layer has no id left is not drawn; a paint region that cannot get
    // an id for a piece keeps it in pieces (report_error, once per drawing).
    // False, recording nothing, when no pixel changed.
    bool draw_line(const IntPoint2PixList& px, bool add);

    // Store-internal: recolouring without conversion (the live colour map's
    // call); false, recording nothing, when nothing changes or a colour is
    // outside the drawing's templates or a region is unknown.
    bool recolour_regions(int layer, const std::vector<std::pair<zt_region, zt_lcolour>>& changes,
                          ChangeRecorder* rec);
    // Store-internal: what the undo events do.
    void apply_region_colours(const std::vector<RegionColourEvt::Change>& changes, bool old);
    void restore_layers(const std::vector<RegionLayersEvt::LayerChange>& changes, bool before,
                        const IntRect& box);
    void apply_name(const KRVString& name);

    // Runs the walk over the set runs of the line layer inside its area
    // (clipped to its size and the drawing); nothing while unprocessed.
    void update(DrawSBitUpdate& u) const;

    // Recomputes the ink owner of the non-line pixels with grey < 255 in r
    // grown by 2 (clipped): the nearest line region within 2 pixels.
    void update_adjacent_info(const IntRect& r);
    // For tests and benchmarks: false makes every edit label each region it
    // took pixels from whole, as the reference for the bounded check (the
    // layers come out the same either way). True by default.
    void set_bounded_split_check(bool on) { m_bounded_split_check = on; }
    // For tests: true labels each region an edit splits pixel by pixel over
    // its whole bounds, the plain reference for the walk over tile rows
    // (the layers come out the same either way). False by default.
    void set_pixel_split_labelling(bool on) { m_pixel_split_labelling = on; }
    // The ink owner at (x, y), ZT_NO_REGION for none or outside.
    zt_region inq_ink_owner(int x, int y) const;
    // Row y of the ink owners (inq_width() entries, x from 0), for renderers
    // that walk rows; null outside the drawing or while unprocessed.
    const zt_region* inq_ink_owner_row(int y) const;

    // An 8-bit grey pixmap from any pixmap: 8-bit grey as is; 16-bit grey
    // rounded (v / 257); grey or colour with alpha composited over white;
    // colour by luma. Null for an empty or unreadable pixmap.
    static std::unique_ptr<KRVPixmap> greyscale_from(const KRVPixmap& src, const Lut* lut);

  protected:
    // An unscanned drawing, for RefDrawing to fill in.
    Drawing(KRVFile* file, ChangeMngr* undo);
    // Takes grey (8-bit, any size) as the greyscale and sets the size,
    // giving it the alignment's origin and dpi.
    void adopt_greyscale(std::unique_ptr<KRVPixmap> grey);
    void changed_content();

  private:
    void recompute_adjacent(const IntRect& r);
    void record(ChangeEvt* evt, ChangeRecorder* rec);
    void journal_begin(const std::vector<int>& layers);
    bool journal_end(const std::vector<int>& layers, ChangeRecorder* rec);
    bool is_line_pixel(int x, int y) const;
    // Splits r into one region per connected piece. With seeds (r's member
    // pixels next to every pixel the edit took from r), r is first checked
    // by a search grown from the seeds that stops once they are all joined,
    // so an edit that cuts nothing costs about its own neighbourhood; the
    // whole region is labelled only for a real split.
    void split_check(int layer, zt_region r,
                     const std::vector<std::pair<int, int>>* seeds = nullptr);
    // The labelling of split_check: one region per piece of r, the largest
    // piece keeping r. By runs read from tile rows, a tile of one value
    // costing one step per row, and only the other pieces written.
    void split_region(int layer, zt_region r);
    // The same, marking every pixel of r's bounds (the reference).
    void split_region_by_pixels(int layer, zt_region r);
    // split_check of paint region r after it took the pixels of group
    // (also in added): seeded with them and one pixel of its former body.
    void check_grown(zt_region r, std::vector<std::pair<int, int>> group,
                     const std::set<std::pair<int, int>>& added);
    // True when the seeds are shown to lie in one piece of r; false for a
    // split or when the search grows past a share of r's bounds.
    bool seeds_connected(int layer, zt_region r, const std::vector<std::pair<int, int>>& seeds);
    void merge_regions(zt_region a, zt_region b);
    void relabel_region(int layer, zt_region from, zt_region to);
    // Region ids for the pieces of a split of r (sizes in pixels): the
    // largest keeps r, the others get new regions of colour.
    std::vector<zt_region> piece_ids(RegionLayer* l, int layer, zt_region r, zt_lcolour colour,
                                     const std::vector<int64_t>& sizes);
    void exhausted(int layer);
    bool m_reported_exhaustion = false;
    // Scratch of seeds_connected: per pixel, the stamp of the last search
    // that reached it and the seed group that did.
    std::vector<uint32_t> m_visit_stamp;
    std::vector<int32_t> m_visit_group;
    uint32_t m_stamp = 0;
    bool m_bounded_split_check = true;
    bool m_pixel_split_labelling = false;

    static std::atomic<int> s_next_id;

    int m_id;
    KRVString m_name;
    std::unique_ptr<KRVFile> m_file;
    ChangeMngr* m_undo;
    std::unique_ptr<ChangeRecorder> m_recorder;
    bool m_editable = true;
    unsigned m_mod_count = 0;
    DrawingInfo m_info;
    std::unique_ptr<KRVPixmap> m_grey;
    PalTemplatesUsed m_templates{true};
    std::unique_ptr<RegionLayerSet> m_layers;
    std::vector<zt_region> m_ink_owner;  // per pixel, bottom row first
    RegInfoArray m_reg_info;
    std::vector<RegSource> m_reg_sources;
    NoteContainer m_notes;
    ColModMap m_colmod;
    // File state (DrawingFolder): placeholder, pixels in memory, the
    // generation the kvd names, the greyscale revision last written, and
    // the status a header-only load read.
    bool m_missing = false;
    KRVString m_load_problem;
    bool m_pixels_loaded = true;
    int m_generation = 0;
    unsigned m_grey_revision = 1;
    unsigned m_saved_grey_revision = 0;
    int m_header_status = -1;
    // The new folder insert_drawing made for it, held shared until its
    // first save puts a kvd there (DrawingFolder::claim_new_folder).
    std::unique_ptr<KRVFolderLock> m_claim;

    friend class DrawingFolder;
};
