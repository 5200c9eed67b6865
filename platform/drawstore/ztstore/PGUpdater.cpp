/*
 * Decides from the folder and the kvd file on disk whether a document may be opened, and tells the
 * user when it may not. inq_refusal runs the checks and puts the answer into words,
 * update_if_required turns a non-empty answer into an alert or a report line, and
 * find_and_update_models does this for the models that a list of drawings refers to, stopping at
 * the first refusal.
 */
#include "platform/drawstore/ztstore/PGUpdater.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "platform/drawstore/ztstore/DocumentFolder.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/KRVUIServices.h"

namespace fs = std::filesystem;

namespace {

// Returned by reference so that set_change_mngr can assign through it; the pointer is null until
// then.
ChangeMngr*& mngr() {
    static ChangeMngr* m = nullptr;
    return m;
}

const char* const newer_text =
    "This level or model was written by a newer version of the program and cannot be opened.";
const char* const unreadable_text = "The level or model could not be read: ";

}  // namespace

void PGUpdater::set_change_mngr(ChangeMngr* m) {
    mngr() = m;
}

ChangeMngr* PGUpdater::inq_change_mngr() {
    return mngr();
}

KRVString PGUpdater::inq_refusal(const KRVFile& doc) {
    if (doc.inq_null()) {
        return KRVString(unreadable_text) + "it has no path.";
    }
    const KRVString path = doc.inq_local_path();
    std::error_code ec;
    if (!fs::is_directory(path.str(), ec)) {
        return KRVString(unreadable_text) + path + " does not exist.";
    }
    const KRVString kvd = doc.inq_kvd_path();
    // symlink_status does not follow links, so a dangling link named kvd counts as present and
    // goes on to the read and damage checks instead of passing for an empty document.
    if (!fs::exists(fs::symlink_status(kvd.str(), ec))) {
        return KRVString();  // an empty document: format 1
    }
    std::string text;
    KRVString reason;
    if (!krv_read_file(kvd, text, &reason, false)) {
        return KRVString(unreadable_text) + kvd + ": " + reason;
    }
    const KRVString damage = DocumentFolder::inq_damage(path);
    if (!damage.str().empty()) {
        return damage;
    }
    KRVFile probe;
    probe.read_kvd_text(text, kvd.str());
    KRVString fmt;
    if (!probe.inq_string_value("Format", fmt)) {
        return KRVString();
    }
    char* end = nullptr;
    const long v = std::strtol(fmt.c_str(), &end, 10);
    // The whole value must be a number: "1x" stops strtol before the terminator and is refused,
    // and so is "0". A number too large for long comes back as LONG_MAX, passes here and is
    // refused below as newer.
    if (fmt.is_null() || *end != '\0' || v < 1) {
        return KRVString(unreadable_text) + kvd + ": its format \"" + fmt + "\" is not understood.";
    }
    if (v > current_format) {
        return KRVString(newer_text);
    }
    return KRVString();
}

bool PGUpdater::update_if_required(KRVFile* doc, bool quiet, bool /*write_back*/) {
    if (!doc) {
        return true;
    }
    const KRVString refusal = inq_refusal(*doc);
    if (refusal.is_null()) {
        // Format 1 is current: nothing to bring up to date.
        return false;
    }
    if (quiet) {
        KRV_REPORT_ERROR() << refusal.str() << "\n";
    } else {
        run_alert_panel(refusal.c_str());
    }
    return true;
}

bool PGUpdater::find_and_update_models(DrawingList* list, bool quiet, bool write_back) {
    std::set<std::string> seen;
    for (int i = 0; list && i < list->size(); ++i) {
        Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
        if (!d || !d->inq_file()) {
            continue;
        }
        std::unique_ptr<KRVFileReferenceList> models =
            d->inq_file()->inq_reference_list_value("Models");
        if (!models) {
            continue;
        }
        for (const KRVFileReference& r : *models) {
            KRVFile model(r.inq_target().inq_local_path(), false, false);
            std::error_code ec;
            // The canonical path is the key, so two drawings that name one model through different
            // spellings or links lead to a single check.
            const std::string key = fs::weakly_canonical(model.inq_local_path().str(), ec).string();
            if (!seen.insert(key).second) {
                continue;
            }
            if (update_if_required(&model, quiet, write_back)) {
                return true;
            }
        }
    }
    return false;
}
