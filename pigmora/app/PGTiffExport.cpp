/*
 * Writes drawings of the current browser as TIFF files, either one to a chosen path or the whole
 * list into a freshly made folder. Both exports get their list and colour map from
 * inq_browser_selection and lock one drawing at a time through DrawingProvider. The folder export
 * first clears and remakes its target, then for each drawing derives a name, checks the path and
 * writes. The set of taken names lives for one export, and the first failure or a Stop ends the
 * loop with the files already written left in place.
 */
#include "pigmora/app/PGTiffExport.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "pigmora/app/PGBrowserFns.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/FileSavePanel.h"
#include "platform/panelkit/MessageAbortPanel.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace {

const char* const k_replace_question =
    "Replacing an existing sequence with a new sequence will destroy the existing sequence.";
const char* const k_delete_failed =
    "Sorry, attempt to delete existing sequence failed!\nContact your system administrator.";
const char* const k_cannot_create =
    "You cannot create a file in this location. Check your permissions at this location, or "
    "contact your system administrator.";

// Letters of every script stay (the bytes of UTF-8 sequences pass); a
// space, a control character and what a file name cannot hold on the file
// systems a sequence is shared on become "_".
bool allowed(char c) {
    // Plain char may be signed, which would make UTF-8 bytes negative and fail the 0x80 test.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
        return true;
    }
    return b > 0x20 && b != 0x7F &&
           std::string_view("/\\:*?\"<>|").find(c) == std::string_view::npos;
}

void tell_write_failed(const KRVString& path) {
    const KRVString text = KRVString("Could not write ") + path + ".";
    run_alert_panel(text.c_str());
}

// The end of an export, in the painting window's status bar: "Saved 6
// drawings in bounce.seq", or "Saved 2 of 6 drawings in bounce.seq" when it
// stopped early.
void tell_saved(int saved, int count, const KRVString& folder) {
    ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window();
    if (painting != nullptr) {
        painting->set_ui_message(PGTiffExport::saved_message(saved, count, folder));
    }
}

// Locks the drawing at pos for one write and gives it back whatever happens.
bool write_one(const DrawingList* list, int pos, const LCol2VisAtt* map, const KRVString& path) {
    // The unlock is reached whether the lock or the write failed, so no path returns early.
    const int id = list->inq_id(pos);
    const Drawing* drawing = DrawingProvider::lock(id);
    const bool written = drawing != nullptr && write_drawing_tiff(drawing, map, path);
    DrawingProvider::unlock(id);
    return written;
}

// The name of the drawing at pos, read from its header without its pixels.
std::string name_at(const DrawingList* list, int pos) {
    // Without a header the name is empty, which safe_name later turns into its fallback.
    const Drawing* header = DrawingProvider::inq_header(list->inq_id(pos));
    return header != nullptr ? std::string(header->inq_name().c_str()) : std::string();
}

}  // namespace

KRVString PGTiffExport::saved_message(int saved, int count, const KRVString& folder) {
    std::string text = "Saved " + std::to_string(saved);
    if (saved != count) {
        text += " of " + std::to_string(count);
    }
    // The plural follows count, not saved: stopping before the only drawing gives "Saved 0 of 1
    // drawing in".
    text += count == 1 ? " drawing in " : " drawings in ";
    text += std::filesystem::path(folder.c_str()).filename().string();
    return KRVString(text);
}

std::string PGTiffExport::safe_name(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        out += allowed(c) ? c : '_';
    }
    // Dots are stripped after the substitution, so "../a" becomes ".._a" and then "_a", while ".."
    // leaves nothing and takes the fallback.
    const std::size_t first = out.find_first_not_of('.');
    out = first == std::string::npos ? std::string() : out.substr(first);
    return out.empty() ? std::string("drawing") : out;
}

std::string PGTiffExport::unique_name(const std::string& name, const KRVString& folder,
                                      std::set<std::string>& taken) {
    const std::string base = safe_name(name);
    auto in_use = [&](const std::string& candidate) {
        if (taken.count(candidate) != 0) {
            return true;
        }
        if (folder.is_null()) {
            return false;
        }
        std::error_code ec;
        // symlink_status looks at the entry itself, so a dangling link also counts as used. A
        // status that cannot be read counts as free.
        return std::filesystem::exists(std::filesystem::symlink_status(
                   std::filesystem::path(folder.c_str()) / candidate, ec)) &&
               !ec;
    };
    std::string candidate = base;
    // Numbering starts at 2 and skips names already used: after "a" and "a_2", another "a" becomes
    // "a_3".
    for (int n = 2; in_use(candidate); ++n) {
        candidate = base + "_" + std::to_string(n);
    }
    taken.insert(candidate);
    return candidate;
}

bool PGTiffExport::save_as_tiff() {
    int first = -1;
    int last = -1;
    const LCol2VisAtt* map = nullptr;
    KRVString doc_name;
    DrawingList* list = inq_browser_selection(first, last, map, doc_name);
    // Only the start of the selection matters here; last is filled in but not used.
    if (list == nullptr || first < 0 || first >= list->size()) {
        return false;
    }
    const int id = list->inq_id(first);
    // The lock is held while the panel is open, because the same pointer supplies the proposed
    // name and then the pixels to write.
    const Drawing* drawing = DrawingProvider::lock(id);
    bool written = false;
    if (drawing != nullptr) {
        KRVString proposal(drawing->inq_name());
        spaces_to_underscores(proposal);
        FileSavePanel panel("Save as Tiff", "tiff");
        panel.accept_extension("tif");
        if (panel.run_modal(KRVString(), proposal)) {
            const KRVString path = panel.inq_filename();
            written = write_drawing_tiff(drawing, map, path);
            if (!written) {
                tell_write_failed(path);
            }
        }
    }
    // Cancelling also arrives here, with written still false and no alert shown.
    DrawingProvider::unlock(id);
    return written;
}

bool PGTiffExport::save_as_tiffs() {
    int first = -1;
    int last = -1;
    const LCol2VisAtt* map = nullptr;
    KRVString doc_name;
    const DrawingList* list = inq_browser_selection(first, last, map, doc_name);
    // An empty list stops here, so count is at least 1 when the percentage divides by it.
    if (list == nullptr || list->size() == 0) {
        return false;
    }
    KRVString proposal = doc_name;
    spaces_to_underscores(proposal);
    FileSavePanel panel("Save as Tiffs", "seq");
    // The sequence question below is the one that counts.
    panel.set_ask_before_replacing(false);
    if (!panel.run_modal(KRVString(), proposal)) {
        return false;
    }
    const KRVString folder = panel.inq_filename();
    std::error_code ec;
    const std::filesystem::path where(folder.c_str());
    // Testing the entry without following links makes even a dangling link ask the question before
    // it is replaced.
    if (std::filesystem::exists(std::filesystem::symlink_status(where, ec))) {
        if (run_alert_panel(k_replace_question, nullptr, "Replace", "Cancel") != 1) {
            return false;
        }
        // A link is removed itself; its target is never touched.
        recursive_delete_file_or_directory(folder);
        // Looking again decides whether the deletion worked; anything left over would mix old
        // files with the new sequence.
        if (std::filesystem::exists(std::filesystem::symlink_status(where, ec))) {
            run_alert_panel(k_delete_failed);
            return false;
        }
    }
    // Success needs both the call's result and a directory really present at the path.
    if (makedir(folder, 0777) != krv_makedir_ok || !std::filesystem::is_directory(where, ec)) {
        run_alert_panel(k_cannot_create);
        return false;
    }
    MessageAbortPanel* progress = MessageAbortPanel::inq_message_abort_panel();
    progress->set_message("Saving ");
    progress->show_panel();
    std::set<std::string> taken;
    const int count = list->size();
    bool all = true;
    int saved = 0;
    for (int i = 0; i < count; ++i) {
        // A Stop ends the export after the drawing being written.
        if (progress->inq_user_abort()) {
            all = false;
            break;
        }
        const std::string name = unique_name(name_at(list, i), folder, taken);
        KRVString path = folder;
        path.append_path(KRVString(name.c_str()));
        // The figure counts finished drawings, multiplying first to survive integer division: the
        // third of 6 shows 200 / 6 = 33%, and the last shows 83%.
        progress->set_message(KRVString("Saving ") + name.c_str() + " (" +
                              std::to_string(i * 100 / count).c_str() + "%)");
        // The inside check comes first, so a path outside the folder is reported without write_one
        // being called.
        if (!KRVFileUtilities::is_inside(path, folder) || !write_one(list, i, map, path)) {
            tell_write_failed(path);
            all = false;
            break;
        }
        ++saved;
    }
    // Completion, Stop and failure all meet here, so the panel is hidden and the tally told in
    // each case; saved counts just the successful writes.
    progress->hide_panel();
    tell_saved(saved, count, folder);
    return all;
}
