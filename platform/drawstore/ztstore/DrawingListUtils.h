#pragma once
// DrawingListUtils: opening, saving, releasing and editing the drawings of a
// document's DrawingList through the drawing store.
//
// Positions are list indices from 0. Load references: get_drawings takes
// one per listed drawing and insert_drawing one for the drawing it places;
// release_drawings gives back one per listed drawing. Each listed drawing
// names the list as a dirty parent.
#include <memory>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringArray.h"

class Drawing;
class DrawingList;
class KRVFile;
class KRVFileReferenceList;

class DrawingListUtils {
  public:
    // A new list (on the store's undo manager) of the drawings refs names,
    // in order, each loaded (load false: header only until first lent). A
    // drawing that cannot be read is listed as a missing placeholder, so the
    // list keeps every reference. Null refs give an empty list. Clean.
    static std::unique_ptr<DrawingList> get_drawings(const KRVFileReferenceList* refs, bool load);
    // Saves every dirty drawing of the list, and every one whose folder is
    // not on disk yet (placeholders write nothing).
    // Every drawing is tried; false when one failed, with the first failure
    // in *message and a report_error line for each. Failed ones stay dirty.
    static bool save_drawings(DrawingList* list, KRVString* message = nullptr);
    // Gives back one load reference of every listed drawing, drops the list
    // as their parent and empties the list.
    static void release_drawings(DrawingList* list);
    // Makes each drawing's reg information agree with its reg layers:
    // default entries are added and extras dropped, one report_error line
    // per repaired drawing.
    static void check_and_repair_reg(DrawingList* list);
    // The process status of the drawing at pos; -1 outside the list.
    static int inq_process_status(const DrawingList* list, int pos);
    // Drawings that could not be read (missing placeholders) are damaged,
    // not unscanned: no scan can go into them.
    static int inq_number_of_unscanned_drawings(const DrawingList* list);
    // What to tell the user about the drawings of the list that could not
    // be read: a first line, then one line each, "'<name>': <why, naming
    // the file>" (the folder's name for a drawing without one); empty when
    // every drawing was read.
    static KRVString damaged_drawings(const DrawingList* list);
    // What to tell the user, as doc is opened, of the folders in doc's
    // folder that doc's "Drawings" does not list (a scan stopped before the
    // level was saved, another program's drawing not listed yet, a drawing
    // folder whose kvd went): whole drawings first, a first line, then
    // "'<folder>' (<name>)" for each; then, after an empty line, the other
    // folders a save keeps, as DocumentFolder::inq_kept_unlisted names
    // them. Only a drawing folder whose kvd reads whole and whose scan is
    // there is a whole drawing; what a save removes (an empty folder, what
    // a stopped first save left) is not named. Empty when there is nothing
    // to tell. Nothing is listed, moved, deleted or made, not even a lock
    // file.
    static KRVString unlisted_drawings(const KRVFile& doc);
    // Puts drawing d (taken into the store when it is not held yet) before
    // pos, named name, and answers its id. A drawing without a location
    // gets the folder doc/<n>.drw, n the lowest integer from 1 that neither
    // exists on disk nor is the folder of a drawing in the store, made
    // there and then (exclusively, so two programs adding to one document
    // never pick the same folder; not made when doc's folder does not
    // exist) and held until the drawing's first save
    // (DrawingFolder::claim_new_folder); a drawing
    // with a location keeps it (it is shared); when the store holds another
    // drawing of that folder, d is deleted and that one is listed (one
    // report_error line). -1, deleting d, when d has no
    // file handle or doc is null; -1 for a null d.
    static int insert_drawing(DrawingList* list, int pos, const KRVString& name, Drawing* d,
                              const KRVFile& doc);
    // Gives the drawing at pos d's image and layers, keeping its id, file,
    // name and pegbar position (a rescan replacing a drawing); alignment,
    // orientation, brightness and contrast come with the image. d is
    // deleted. False (d deleted too) when pos is outside the list.
    static bool set_drawing(DrawingList* list, int pos, Drawing* d);
    // The position of id, -1 when absent.
    static int find_id(const DrawingList* list, int id);
    // Moves the names of the drawings, not the drawings: the names of the n
    // positions from `from` go where DrawingList::move would put those
    // drawings (to > from: the block ends at to, else it starts at to), the
    // names between shift over. Nothing for a move DrawingList::move refuses.
    static void move_names(DrawingList* list, int from, int to, int n);
    // The first position from `from` whose drawing name fails le(name at
    // that position, name); the list's size when none does.
    static int find_first_name_failing_test(const DrawingList* list, const KRVString& name,
                                            bool (*le)(const KRVString&, const KRVString&),
                                            int from);
    // The union of rect(d) over the drawings of the list (an empty rectangle
    // for an empty list).
    static KRVRectangle inq_union_rectangle(const DrawingList* list,
                                            KRVRectangle (*rect)(const Drawing*));
    // The drawings' names in list order.
    static KRVStringArray names(const DrawingList* list);
};
