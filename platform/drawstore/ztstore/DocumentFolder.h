#pragma once
// DocumentFolder: the key-value file of a level (".lvl") or colour model
// (".crm") folder, read and written so that no drawing is lost: a damaged
// file is never opened or written over, a save does not drop drawings
// another program added meanwhile, and what interrupted scans left goes.
//
// A save of the document holds the folder's lock (KRVFolderLock,
// "Save.lock") exclusively while it writes the drawings and the kvd; read
// takes it shared, so a load never reads half a save.
#include "platform/krvlib/KRVString.h"

class KRVFile;
class KRVFileReferenceList;

class DocumentFolder {
  public:
    // What is wrong with the kvd of the document folder, as the message
    // "Could not read <kvd>: <reason>"; empty when it is sound or missing
    // (a document not saved yet). Damaged: a symbolic link (never read
    // through), not a regular file, unreadable, empty, not a key-value
    // file, cut short (every save ends its last line), without a "Drawings"
    // list, or, for a colour model, without a "Palettes" list (every save
    // writes them). Such a document opened would list no drawings, and its
    // first save would write the empty lists over the file. A kvd written
    // by a newer version ("it was written by a newer version of the program
    // ("celvan-kvd" revision 3)") is refused the same way: its save here
    // would leave a file neither version reads whole.
    // With lists false, a kvd without its lists is not counted damaged (a
    // caller that tells the user of a missing "Drawings" list itself).
    static KRVString inq_damage(const KRVString& folder, bool lists = true);

    // Reads doc's kvd again, under the folder's lock held shared, replacing
    // the values held (kept when there is no kvd). False with *message when
    // it is damaged (inq_damage with lists) or another program kept it
    // locked past the lock wait.
    static bool read(KRVFile* doc, KRVString* message, bool lists = true);

    // Writes doc's kvd for a save that holds the folder's lock exclusively.
    // The "Drawings" list held is this program's; drawings_read is the list
    // this program last read or wrote (null: none known). Every drawing the
    // kvd on disk lists now that neither list names was added by another
    // program meanwhile: it is appended to doc's list before writing, so a
    // save from a document read earlier never drops it. A kvd on disk that
    // is damaged is not written over (false, with the message of
    // inq_damage). The file is replaced through a temporary and a rename,
    // never written through a link. Then the leftovers of drawings that
    // were never saved go (remove_leftover_drawings), and *unlisted (when
    // given) tells of the unlisted folders that stay. *added, when given,
    // counts the drawings taken from disk.
    // as_read (when given) holds the values this program last read or
    // wrote: every other value doc holds unchanged from it takes what the
    // kvd on disk holds now (another program's "Palettes", say), and a list
    // both programs changed keeps doc's entries plus those only the disk
    // lists, so a save writes back no stale value over another program's.
    static bool write_kvd(KRVFile* doc, const KRVFileReferenceList* drawings_read,
                          KRVString* message, int* added = nullptr,
                          const KRVFile* as_read = nullptr, KRVString* unlisted = nullptr);

    // Removes the "<n>.drw" folders of doc's folder that doc's "Drawings"
    // list does not name (paths compared once resolved) and that hold only
    // what a program that ended before its drawing's first save left, with
    // nobody using them (DrawingFolder::remove_if_leftover): an empty
    // folder made for a drawing being added, or a first save's greyscale,
    // layers and temporaries without a kvd. Links, and folders of drawings
    // this program holds, are passed over; every other folder stays as it
    // was, without a file made in it. Answers how many went. *kept (when
    // given) is what to tell the user of the unlisted folders that stay
    // and that are not whole drawings (DrawingListUtils::unlisted_drawings
    // names those): a first line, then "'<folder>': <why>" for each; empty
    // when there is none. A folder gone by the time it is looked at (another
    // program cleaning the document removed it) is not named.
    static int remove_leftover_drawings(const KRVFile& doc, KRVString* kept = nullptr);

    // What remove_leftover_drawings would tell in *kept now, found without
    // removing or making anything (for the opening of doc; a drawing's kvd
    // is read under its folder's lock only where the lock file is there
    // already): a folder that holds only what it removes is not named,
    // whether it goes with the next save or another program is adding a
    // drawing there.
    static KRVString inq_kept_unlisted(const KRVFile& doc);

    // Tests only: called for each unlisted folder remove_leftover_drawings
    // and inq_kept_unlisted look at, with its path: before it is looked at
    // (looked false) and, when it stays, once more before it is named
    // (looked true); a test removes it there as another program cleaning
    // the same document would. Null turns it off.
    using LookObserver = void (*)(const KRVString& folder, bool looked);
    static void set_look_observer(LookObserver fn);

  private:
    static int look_at_unlisted(const KRVFile& doc, bool remove, KRVString* kept);
};
