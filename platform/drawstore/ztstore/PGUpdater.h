#pragma once
// PGUpdater: checks a level or colour model before it is opened, and brings
// an older one up to date.
//
// Its answers mean "skip": true when the document must not be opened, each
// time with an alert (or, when asked to be quiet, a report_error line):
// - a "Format" newer than this build's: "This level or model was written by
//   a newer version of the program and cannot be opened.";
// - a document that cannot be read (no such folder, an unreadable "kvd", a
//   "Format" that is not a number): "The level or model could not be read: "
//   followed by the reason, naming the file;
// - a damaged "kvd" (a link, empty, not a key-value file, cut short, without
//   its lists, a newer version's revision of the text:
//   DocumentFolder::inq_damage): "Could not read <kvd>: " and the reason.
// A document without "Format" is format 1, which has nothing to upgrade.
#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class DrawingList;
class KRVFile;

class PGUpdater {
  public:
    // The newest "Format" of levels and models this build reads.
    static constexpr int current_format = 1;

    // The undo manager upgrades are made on.
    static void set_change_mngr(ChangeMngr* mngr);
    static ChangeMngr* inq_change_mngr();

    // Checks doc (see above); null answers true. quiet: refusals go to
    // report_error instead of an alert. write_back: a document brought up
    // to date is saved at once (nothing to do at format 1). doc's own
    // key-values are not touched: the check reads the "kvd" on disk.
    static bool update_if_required(KRVFile* doc, bool quiet, bool write_back);
    // The same for every model the drawings of list name, each once; true
    // when one must be skipped.
    static bool find_and_update_models(DrawingList* list, bool quiet, bool write_back);

    // The reason doc cannot be opened, empty when it can (the check of
    // update_if_required, without telling anyone).
    static KRVString inq_refusal(const KRVFile& doc);
};
