#include "platform/drawstore/ztstore/DrawingFolder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingLayersFile.h"
#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVFolderLock.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/RasterBuffer.h"

namespace {

int s_fail_at = 0;
int s_ops = 0;
DrawingFolder::OperationObserver s_observer = nullptr;

// Every file operation of a save passes here first, so tests can fail or
// interrupt any one of them.
bool file_op(const char* what, KRVString* reason) {
    ++s_ops;
    if (s_observer) {
        s_observer(s_ops, what);
    }
    if (s_ops == s_fail_at) {
        if (reason) {
            *reason = KRVString(std::strerror(ENOSPC));
        }
        return false;
    }
    return true;
}

std::string part(const KRVString& folder, const std::string& name) {
    return KRVFileUtilities::local_get_subfile(folder, KRVString(name)).str();
}
std::string grey_name(int g) {
    return "grey." + std::to_string(g) + ".tif";
}
std::string layers_name(int g) {
    return "layers." + std::to_string(g);
}

// A non-negative decimal integer, the whole text.
bool parse_count(const std::string& s, long long* v) {
    if (s.empty() || s.size() > 12) {
        return false;
    }
    long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        n = n * 10 + (c - '0');
    }
    *v = n;
    return true;
}

// The generation a part file name belongs to ("grey.<g>.tif", "layers.<g>"
// and their temporary names), -1 for any other file.
long long generation_of(const std::string& name) {
    std::string n = name;
    if (!n.empty() && n[0] == '.') {
        // ".layers.<g>.tmp" and rasterkit's ".grey.<g>.tif.tmp-<host>-<pid>-<x>"
        n.erase(0, 1);
        size_t t = n.find(".tmp");
        if (t == std::string::npos) {
            return -1;
        }
        n.erase(t);
    }
    std::string digits;
    if (n.rfind("grey.", 0) == 0 && n.size() > 9 && n.compare(n.size() - 4, 4, ".tif") == 0) {
        digits = n.substr(5, n.size() - 9);
    } else if (n.rfind("layers.", 0) == 0) {
        digits = n.substr(7);
    } else {
        return -1;
    }
    long long g;
    return parse_count(digits, &g) ? g : -1;
}

std::vector<std::string> folder_entries(const KRVString& folder) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.str().c_str());
    if (!dir) {
        return out;
    }
    while (dirent* e = readdir(dir)) {
        out.emplace_back(e->d_name);
    }
    closedir(dir);
    return out;
}

// Whether the folder holds part files of any generation (not temporaries):
// then its kvd must say which generation counts.
bool holds_generation_files(const KRVString& folder) {
    for (const std::string& name : folder_entries(folder)) {
        if (!name.empty() && name[0] != '.' && generation_of(name) >= 0) {
            return true;
        }
    }
    return false;
}

// Whether generation g has a part file in the folder (a link counts: the
// read refuses it by name later).
bool holds_generation(const KRVString& folder, long long g) {
    if (g <= 0) {
        return false;
    }
    for (const std::string& name :
         {grey_name(static_cast<int>(g)), layers_name(static_cast<int>(g))}) {
        const KRVString p(part(folder, name));
        if (inq_file_exists(p) || inq_file_is_symlink(p)) {
            return true;
        }
    }
    return false;
}

// A generation other than g whose layers file is in place: a scan or paint
// that a save completed. (A greyscale alone is what a save stopped between
// its two parts left.)
long long other_whole_generation(const KRVString& folder, long long g) {
    for (const std::string& name : folder_entries(folder)) {
        if (name.rfind("layers.", 0) == 0) {
            const long long n = generation_of(name);
            if (n >= 0 && n != g) {
                return n;
            }
        }
    }
    return -1;
}

// The highest generation any part file or temporary of the folder belongs
// to, 0 when there is none.
long long highest_generation(const KRVString& folder) {
    long long top = 0;
    for (const std::string& name : folder_entries(folder)) {
        top = std::max(top, generation_of(name));
    }
    return top;
}

std::unique_ptr<Drawing> placeholder(std::unique_ptr<Drawing> d, const KRVString& text,
                                     KRVString* message) {
    if (message) {
        *message = text;
    }
    return d;
}

KRVString read_problem(const std::string& file, const std::string& reason) {
    return KRVString("Could not read " + file + ": " + reason);
}

// The image reader's message names the file; the drawing's message names it
// once, so only the reader's reason is kept.
std::string reader_reason(const std::string& path, const std::string& message) {
    const std::string named = "Could not read '" + path + "': ";
    return message.rfind(named, 0) == 0 ? message.substr(named.size()) : message;
}

bool read_grey(const std::string& path, int w, int h, std::unique_ptr<KRVPixmap>* out,
               std::string* why) {
    ImageFileAccess::invalidate(path);
    ImageFileInfo info;
    std::string msg;
    if (!ImageFileAccess::open_image(path, info, msg, true)) {
        *why = reader_reason(path, msg);
        return false;
    }
    bool ok = true;
    if (info.format != "tiff" || info.samples_per_pixel != 1 || info.file_bits_per_sample != 8) {
        *why = "it is not an 8-bit greyscale TIFF";
        ok = false;
    } else if (info.width != w || info.height != h) {
        *why = "it is " + std::to_string(info.width) + " x " + std::to_string(info.height) +
               ", not " + std::to_string(w) + " x " + std::to_string(h);
        ok = false;
    }
    if (ok) {
        auto pix = std::make_unique<KRVPixmap>(w, h, kPixTypeGrey8);
        if (!ImageFileAccess::read_pixels(path, 0, 0, 0, w, h, 1, 8, pix->inq_row(0),
                                          static_cast<size_t>(pix->inq_bytes_per_row()), msg)) {
            *why = reader_reason(path, msg);
            ok = false;
        } else {
            *out = std::move(pix);
        }
    }
    // The drawing keeps its own copy: the cache need not.
    ImageFileAccess::invalidate(path);
    return ok;
}

bool read_layers(const std::string& path, bool header_only, DrawingLayersFile* out,
                 std::string* why) {
    std::string bytes;
    KRVString reason;
    if (!krv_read_file(KRVString(path), bytes, &reason, false)) {
        *why = reason.str();
        return false;
    }
    return DrawingLayersFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    out, why, header_only);
}

}  // namespace

void DrawingFolder::set_fail_file_operation(int n) {
    s_fail_at = n;
    s_ops = 0;
}

int DrawingFolder::inq_file_operations() {
    return s_ops;
}

void DrawingFolder::set_operation_observer(OperationObserver fn) {
    s_observer = fn;
}

bool DrawingFolder::read_folder_kvd(const KRVString& folder, KRVFile* file, int* generation,
                                    std::string* file_name, std::string* why) {
    *file_name = part(folder, "kvd");
    if (!inq_is_directory(folder)) {
        *file_name = folder.str();
        *why = "the folder is missing";
        return false;
    }
    std::string text;
    KRVString reason;
    if (!krv_read_file(KRVString(*file_name), text, &reason, false)) {
        *why = reason.str();
        return false;
    }
    // Every save writes the header first, ends every line and writes
    // "Format" and "Generation": a kvd without them was cut short or
    // damaged. Read anyway it would name no generation, and the next save
    // would delete the scan and the paint as strays.
    static const std::string header = "celvan-kvd\t";
    if (text.empty()) {
        *why = "it is empty";
        return false;
    }
    if (text.compare(0, header.size(), header) != 0) {
        *why = "it is not a key-value file";
        return false;
    }
    if (text.back() != '\n') {
        *why = "it is cut short";
        return false;
    }
    file->read_kvd_text(text, *file_name);
    // Only a newer version knows where the rest of its text belongs: a
    // placeholder keeps the folder as it is.
    if (file->inq_revision_read() > KRVFile::current_revision) {
        *why = "it " + file->inq_newer_revision_reason();
        return false;
    }
    if (!file->inq_text_damage().empty()) {
        *why = file->inq_text_damage();
        return false;
    }
    KRVString format;
    KRVString gen;
    const bool has_format = file->inq_string_value("Format", format);
    const bool has_generation = file->inq_string_value("Generation", gen);
    if ((!has_format || !has_generation) && holds_generation_files(folder)) {
        *why = std::string("it has no \"") + (has_format ? "Generation" : "Format") +
               "\" though the folder holds a scan or paint (it is damaged)";
        return false;
    }
    long long v = 1;
    if (has_format && !parse_count(format.str(), &v)) {
        *why = "its \"Format\" \"" + format.str() + "\" is not a number";
        return false;
    }
    if (v > format_version) {
        *why = "it was written by a newer version (\"Format\" " + format.str() + ")";
        return false;
    }
    long long g = 0;
    if (has_generation && (!parse_count(gen.str(), &g) || g > 1000000000)) {
        *why = "its \"Generation\" \"" + gen.str() + "\" is not a number";
        return false;
    }
    // A kvd restored from a backup, synced apart from its parts or with a
    // flipped digit names a generation that is not there while the real
    // one is: read as it stands it would be an empty drawing, and its next
    // save would delete that scan and paint as strays.
    if (!holds_generation(folder, g)) {
        const long long other = other_whole_generation(folder, g);
        if (other >= 0) {
            *why = "its \"Generation\" " + std::to_string(g) +
                   " names no files, though the folder holds the scan or paint of generation " +
                   std::to_string(other) + " (it is damaged)";
            return false;
        }
    }
    *generation = static_cast<int>(g);
    return true;
}

std::unique_ptr<Drawing> DrawingFolder::load(const KRVFile& folder, ChangeMngr* undo, bool pixels,
                                             KRVString* message) {
    return read_folder(folder, undo, pixels, message, true);
}

std::unique_ptr<Drawing> DrawingFolder::load_unlisted(const KRVFile& folder, KRVString* message) {
    return read_folder(folder, nullptr, false, message, false);
}

std::unique_ptr<Drawing> DrawingFolder::read_folder(const KRVFile& folder, ChangeMngr* undo,
                                                    bool pixels, KRVString* message,
                                                    bool make_lock_file) {
    auto* file = new KRVFile(folder.inq_local_path(), false, false);
    std::unique_ptr<Drawing> d(new Drawing(file, undo));
    d->m_missing = true;
    d->m_editable = false;
    d->m_pixels_loaded = true;
    if (message) {
        *message = KRVString("");
    }
    const KRVString path = folder.inq_local_path();
    // Shared with other loads, never in the middle of a save: the kvd and
    // the parts it names are read as one whole generation.
    KRVFolderLock lock;
    KRVString busy;
    // Every load and save makes the lock file first: a folder without one
    // is used by nobody, and is read as it is.
    const bool lock_file =
        make_lock_file || inq_file_exists(KRVString(part(path, KRVFolderLock::lock_file_name))) ||
        inq_file_is_symlink(KRVString(part(path, KRVFolderLock::lock_file_name)));
    if (lock_file && !lock.lock(path, false, &busy)) {
        d->m_load_problem = busy;
        if (message) {
            *message = busy;
        }
        return d;
    }
    std::string name;
    std::string why;
    int g = 0;
    if (!read_folder_kvd(path, file, &g, &name, &why)) {
        // A kvd refused for its "Format" still names the drawing.
        d->m_name = file->inq_string_value("Name");
        const KRVString problem = read_problem(name, why);
        d->m_load_problem = problem;
        return placeholder(std::move(d), problem, message);
    }
    d->m_name = file->inq_string_value("Name");
    d->m_generation = g;
    if (!read_parts(*d, pixels, true, &name, &why)) {
        d->m_notes.clear();
        d->m_colmod.clear();
        d->m_info = DrawingInfo();
        d->m_pixels_loaded = true;
        d->m_header_status = -1;
        d->set_dirty_no_inform(false);
        d->m_notes.set_dirty_no_inform(false);
        const KRVString problem = read_problem(name, why);
        d->m_load_problem = problem;
        return placeholder(std::move(d), problem, message);
    }
    d->m_missing = false;
    d->m_editable = true;
    d->set_dirty_no_inform(false);
    return d;
}

bool DrawingFolder::read_parts(Drawing& d, bool pixels, bool header, std::string* file_name,
                               std::string* why) {
    const KRVString path = d.inq_location();
    const int g = d.m_generation;
    const std::string lpath = part(path, layers_name(g));
    const std::string gpath = part(path, grey_name(g));
    DrawingLayersFile lf;
    bool has_layers = false;
    if (g > 0 && (inq_file_exists(KRVString(lpath)) || inq_file_is_symlink(KRVString(lpath)))) {
        *file_name = lpath;
        if (!read_layers(lpath, !pixels, &lf, why)) {
            return false;
        }
        has_layers = true;
    }
    const bool has_grey =
        g > 0 && (inq_file_exists(KRVString(gpath)) || inq_file_is_symlink(KRVString(gpath)));
    if (has_grey && !inq_is_regular_file_itself(KRVString(gpath))) {
        // As the kvd and the layers file: never read through a link out of
        // the folder.
        *file_name = gpath;
        *why = inq_file_is_symlink(KRVString(gpath)) ? "it is a symbolic link"
                                                     : "it is not a regular file";
        return false;
    }
    const int status = has_layers ? lf.head.status : -1;
    if (has_grey && status < 0) {
        *file_name = has_layers ? lpath : gpath;
        *why = has_layers ? "it says unscanned, but there is a greyscale"
                          : "the greyscale has no layers file beside it";
        return false;
    }
    if (!has_grey && status >= 0) {
        *file_name = gpath;
        *why = "the greyscale is missing";
        return false;
    }
    for (const auto& e : lf.cmap) {
        if (e.key < ColModMap::first_key || e.key > ColModMap::last_key) {
            *file_name = lpath;
            *why = "a colour-model key is out of range";
            return false;
        }
    }
    // Everything is read and checked before the drawing changes.
    const int w = has_layers ? static_cast<int>(lf.head.width) : 0;
    const int h = has_layers ? static_cast<int>(lf.head.height) : 0;
    std::unique_ptr<KRVPixmap> grey;
    if (pixels && has_grey) {
        *file_name = gpath;
        if (!read_grey(gpath, w, h, &grey, why)) {
            return false;
        }
    }
    std::unique_ptr<RegionLayerSet> set;
    if (pixels && status >= 1) {
        *file_name = lpath;
        set = lf.build_layer_set(why);
        if (!set) {
            return false;
        }
    }
    if (has_layers && header) {
        const DrawingLayersFile::Head& hd = lf.head;
        d.m_info.set_alignment(BitmapAlignment(hd.dpi, Vector2(hd.origin_x, hd.origin_y),
                                               KRVString(hd.alignment_name), hd.rotation, hd.peg_x,
                                               hd.peg_y));
        d.m_info.set_size(IntVector2(w, h));
        d.m_info.set_orientation(hd.orientation);
        d.m_info.set_pegbar_position(hd.pegbar);
        d.m_info.set_brightness(hd.brightness);
        d.m_info.set_contrast(hd.contrast);
        d.m_colmod.clear();
        for (const auto& e : lf.cmap) {
            d.m_colmod.set(e.key, e.index, e.reference != 0);
        }
        d.m_notes.clear();
        for (const auto& n : lf.notes) {
            auto* note = new Note(Vector2(n.x, n.y), KRVString(n.text));
            for (const auto& a : n.arrows) {
                note->add(new Arrow(Vector2(a.first, a.second)));
            }
            note->set_dirty_no_inform(false);
            d.m_notes.add(note);
        }
        d.m_notes.set_dirty_no_inform(false);
    }
    if (header) {
        d.m_header_status = status;
    } else if (std::min(status, 1) != std::min(d.m_header_status, 1) || w != d.inq_width() ||
               h != d.inq_height()) {
        // The files changed since the header was read.
        *file_name = lpath;
        *why = "it no longer matches the drawing read before";
        return false;
    }
    d.m_pixels_loaded = pixels;
    if (!pixels) {
        return true;
    }
    if (grey) {
        d.adopt_greyscale(std::move(grey));
        d.m_saved_grey_revision = d.m_grey_revision;
    }
    d.m_layers.reset();
    d.m_ink_owner.clear();
    d.m_reg_info.clear();
    if (set) {
        for (size_t i = 2; i < lf.layers.size(); ++i) {
            RegInfoArray::RegInfo info;
            info.is_bg = (lf.layers[i].flags & 1) != 0;
            info.is_ol = (lf.layers[i].flags & 2) != 0;
            d.m_reg_info.add(info);
        }
        set->set_templates_used(&d.m_templates);
        set->set_owner(&d);
        set->set_dpi(lf.head.dpi);
        d.m_layers = std::move(set);
        d.m_ink_owner.assign(static_cast<size_t>(w) * h, ZT_NO_REGION);
        d.recompute_adjacent(IntRect(h, 0, 0, w));
    }
    return true;
}

bool DrawingFolder::load_pixels(Drawing& d, KRVString* message) {
    if (d.m_pixels_loaded) {
        return true;
    }
    std::string name;
    std::string why;
    KRVFolderLock lock;
    KRVString busy;
    bool read = lock.lock(d.inq_location(), false, &busy);
    if (!read) {
        why = busy.str();
        name = d.inq_location().str();
    }
    if (read && !d.inq_dirty()) {
        // Another program may have saved the drawing since its header was
        // read, deleting the generation it named: an unchanged drawing
        // follows the folder to its new generation, header and all.
        KRVFile on_disk(d.inq_location(), false, false);
        int current = d.m_generation;
        if (read_folder_kvd(d.inq_location(), &on_disk, &current, &name, &why)) {
            if (current != d.m_generation) {
                on_disk.set_flags(d.m_file->inq_flags());
                *d.m_file = on_disk;
                d.m_name = on_disk.inq_string_value("Name");
                d.m_generation = current;
                read = read_parts(d, true, true, &name, &why);
                if (read) {
                    d.set_dirty_no_inform(false);
                    d.m_notes.set_dirty_no_inform(false);
                    return true;
                }
            }
        } else {
            read = false;
        }
    }
    if (!read || !read_parts(d, true, false, &name, &why)) {
        d.m_missing = true;
        d.m_editable = false;
        d.m_pixels_loaded = true;
        d.m_header_status = -1;
        d.m_grey.reset();
        d.m_layers.reset();
        d.m_ink_owner.clear();
        d.m_load_problem = busy.str().empty() ? read_problem(name, why) : busy;
        if (message) {
            *message = d.m_load_problem;
        }
        return false;
    }
    return true;
}

bool DrawingFolder::is_drawing_folder(const KRVString& path, KRVString* why) {
    namespace fs = std::filesystem;
    auto refuse = [why](const std::string& text) {
        if (why) {
            *why = KRVString(text);
        }
        return false;
    };
    if (path.str().empty()) {
        return refuse("no folder was given");
    }
    if (inq_file_is_symlink(path)) {
        return refuse("it is a symbolic link");
    }
    std::error_code ec;
    const fs::path canon = fs::canonical(fs::absolute(path.str(), ec), ec);
    if (ec || !fs::is_directory(canon, ec)) {
        return refuse("it is not a folder");
    }
    const std::string c = canon.string();
    if (c.size() < 5 || c.compare(c.size() - 4, 4, ".drw") != 0) {
        return refuse("it is not a drawing folder (.drw)");
    }
    std::string text;
    KRVString reason;
    const std::string kvd = part(KRVString(c), "kvd");
    if (!krv_read_file(KRVString(kvd), text, &reason, false)) {
        return refuse("it holds no readable kvd (" + reason.str() + ")");
    }
    KRVFile f(KRVString(c), false, false);
    f.read_kvd_text(text, kvd);
    KRVString format;
    if (!f.inq_string_value("Format", format)) {
        return refuse("its kvd has no \"Format\"");
    }
    return true;
}

bool DrawingFolder::is_kvd_temporary(const std::string& name) {
    static const std::string start = ".kvd.";
    if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool DrawingFolder::claim_new_folder(Drawing& d) {
    d.m_claim.reset();
    const KRVString path = d.inq_location();
    if (path.str().empty() || inq_file_is_symlink(path)) {
        return false;
    }
    auto claim = std::make_unique<KRVFolderLock>();
    // The folder may have gone between its making and the lock: another
    // program's save found it empty and unheld.
    if (!claim->lock(path, false) || !inq_is_directory(path)) {
        return false;
    }
    d.m_claim = std::move(claim);
    return true;
}

std::string DrawingFolder::what_keeps(const KRVString& path) {
    if (inq_file_is_symlink(path) || !inq_is_directory(path)) {
        return "it is not a folder";
    }
    const std::string p = path.str();
    if (p.size() < 5 || p.compare(p.size() - 4, 4, ".drw") != 0) {
        return "it is not a drawing folder";
    }
    std::vector<std::string> names = folder_entries(path);
    // Sorted, so that the name given does not depend on the file system.
    std::sort(names.begin(), names.end());
    std::string other;
    for (const std::string& name : names) {
        if (name == "." || name == "..") {
            continue;
        }
        const bool regular = inq_is_regular_file_itself(KRVString(part(path, name)));
        // A drawing's first save writes generation 1 (its folder holds
        // nothing else yet), so a stopped one can leave nothing more.
        if (regular && (name == KRVFolderLock::lock_file_name || generation_of(name) == 1 ||
                        is_kvd_temporary(name))) {
            continue;
        }
        // A later generation's part is the scan or paint of a drawing whose
        // kvd went afterwards (deleted, or missed by a copy): the user's
        // work, never a leftover.
        if (regular && name[0] != '.' && generation_of(name) > 1) {
            return "it holds \"" + name +
                   "\", the scan or paint of a drawing that was saved more than once";
        }
        if (other.empty()) {
            other = name;
        }
    }
    return other.empty() ? std::string() : "it holds \"" + other + "\"";
}

bool DrawingFolder::inq_is_leftover(const KRVString& path, std::string* why) {
    const std::string keeps = what_keeps(path);
    if (why) {
        *why = keeps;
    }
    return keeps.empty();
}

bool DrawingFolder::remove_if_leftover(const KRVString& path, std::string* why) {
    auto kept = [why](const std::string& text) {
        if (why) {
            *why = text;
        }
        return false;
    };
    // Looked at before the lock: taking it makes the lock file, and a
    // folder that stays must be left as it was.
    std::string keeps = what_keeps(path);
    if (!keeps.empty()) {
        return kept(keeps);
    }
    // Every save holds this lock, and a drawing being added holds it from
    // the moment its folder is made until its kvd is written: a folder
    // nobody holds belongs to no program still running.
    KRVFolderLock lock;
    if (!lock.lock_if_free(path)) {
        return kept("it is in use");
    }
    // A save that ended between the look and the lock may have left more.
    keeps = what_keeps(path);
    if (!keeps.empty()) {
        return kept(keeps);
    }
    // Deleted with the lock still held, so no save starts in it meanwhile.
    return recursive_delete_file_or_directory(path) || kept("it could not be removed");
}

bool DrawingFolder::erase(const Drawing& d, KRVString* message) {
    const KRVString path = d.inq_location();
    KRVString why;
    if (!is_drawing_folder(path, &why)) {
        if (message) {
            *message = KRVString("Could not delete " + path.str() + ": " + why.str());
        }
        return false;
    }
    std::error_code ec;
    const std::string canon = std::filesystem::canonical(path.str(), ec).string();
    if (ec || !recursive_delete_file_or_directory(KRVString(canon))) {
        if (message) {
            *message = KRVString("Could not delete " + path.str());
        }
        return false;
    }
    return true;
}

namespace {

// Generation g + 1's greyscale: a new TIFF when it changed, else a second
// name (a hard link) for generation g's file, copied when links fail.
bool write_grey(const KRVPixmap& grey, double dpi, const std::string& path, KRVString* reason) {
    if (!file_op("create greyscale", reason)) {
        return false;
    }
    AtomicFileWrite file(path);
    if (!file.create()) {
        *reason = KRVString(file.inq_reason());
        return false;
    }
    if (!file_op("write greyscale", reason)) {
        return false;
    }
    ImageFileAccess::WriteOptions options;
    options.compression = "zip";
    if (dpi > 0) {
        options.dpi_x = dpi;
        options.dpi_y = dpi;
    }
    RasterBuffer view(grey.inq_row_RO(0), grey.inq_width(), grey.inq_height(), 1, 8,
                      static_cast<size_t>(grey.inq_bytes_per_row()));
    std::string msg;
    ImageFileAccess::WriteResult written;
    if (!ImageFileAccess::write_image("tiff", file.inq_temp_path(), view, options, msg, &written)) {
        *reason = KRVString(msg);
        return false;
    }
    file.set_expected_size(written.bytes);
    if (!file_op("rename greyscale", reason)) {
        return false;
    }
    if (!file.commit()) {
        *reason = KRVString(file.inq_reason());
        return false;
    }
    return true;
}

bool link_grey(const std::string& from, const std::string& to, KRVString* reason) {
    if (!file_op("link greyscale", reason)) {
        return false;
    }
    if (::link(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    // A file system without hard links: copy through a temporary name.
    std::string bytes;
    if (!krv_read_file(KRVString(from), bytes, reason, false)) {
        return false;
    }
    const std::string tmp =
        to.substr(0, to.rfind('/') + 1) + "." + to.substr(to.rfind('/') + 1) + ".tmp";
    if (!krv_write_file_durably(KRVString(tmp), bytes, reason)) {
        krv_delete_file(KRVString(tmp));
        return false;
    }
    if (!krv_rename(KRVString(tmp), KRVString(to), reason)) {
        krv_delete_file(KRVString(tmp));
        return false;
    }
    return true;
}

}  // namespace

std::string DrawingFolder::layers_bytes(const Drawing& d) {
    const bool processed = d.m_layers != nullptr;
    std::vector<uint32_t> in_pieces;
    for (int i = 0; processed && i < d.m_layers->inq_num_layers(); ++i) {
        if (d.m_layers->inq_may_be_disconnected(i)) {
            in_pieces.push_back(static_cast<uint32_t>(i));
        }
    }
    uint32_t chunks = 3 + (processed ? static_cast<uint32_t>(d.m_layers->inq_num_layers()) : 0) +
                      (in_pieces.empty() ? 0 : 1);
    std::string out = DrawingLayersFile::file_header(chunks);
    DrawingLayersFile::Head h;
    const BitmapAlignment& a = d.inq_align_info();
    h.width = static_cast<uint32_t>(d.inq_width());
    h.height = static_cast<uint32_t>(d.inq_height());
    h.status = d.inq_process_status();
    h.dpi = a.inq_dpi();
    h.origin_x = a.inq_fc_origin().x;
    h.origin_y = a.inq_fc_origin().y;
    h.rotation = a.inq_rotation();
    h.peg_x = a.inq_peg_offset_x();
    h.peg_y = a.inq_peg_offset_y();
    h.alignment_name = a.inq_name().str();
    h.orientation = static_cast<uint8_t>(d.m_info.inq_orientation());
    h.pegbar = d.m_info.inq_pegbar_position();
    h.brightness = d.m_info.inq_brightness();
    h.contrast = d.m_info.inq_contrast();
    DrawingLayersFile::put_head(out, h);
    if (processed) {
        for (int i = 0; i < d.m_layers->inq_num_layers(); ++i) {
            uint8_t flags = 0;
            if (i >= 2) {
                flags = static_cast<uint8_t>((d.m_reg_info.inq_is_bg(i - 2) ? 1 : 0) |
                                             (d.m_reg_info.inq_is_ol(i - 2) ? 2 : 0));
            }
            DrawingLayersFile::put_layer_chunk(out, *d.m_layers->inq_layer(i),
                                               static_cast<uint32_t>(i), flags);
        }
    }
    std::vector<DrawingLayersFile::CMapEntry> cmap;
    for (const auto& [key, e] : d.m_colmod.inq_entries()) {
        cmap.push_back(DrawingLayersFile::CMapEntry{static_cast<uint8_t>(key),
                                                    static_cast<uint16_t>(e.index),
                                                    static_cast<uint8_t>(e.is_ref ? 1 : 0)});
    }
    DrawingLayersFile::put_cmap(out, cmap);
    std::vector<DrawingLayersFile::NoteData> notes;
    for (int i = 0; i < d.m_notes.size(); ++i) {
        const Note* n = d.m_notes.inq_note(i);
        DrawingLayersFile::NoteData nd;
        nd.x = n->inq_position().x;
        nd.y = n->inq_position().y;
        nd.text = n->inq_text().str();
        for (int k = 0; k < n->inq_num_arrows(); ++k) {
            const Vector2& p = n->inq_arrow(k)->inq_position();
            nd.arrows.emplace_back(p.x, p.y);
        }
        notes.push_back(std::move(nd));
    }
    DrawingLayersFile::put_notes(out, notes);
    DrawingLayersFile::put_in_pieces(out, in_pieces);
    return out;
}

void DrawingFolder::remove_strays(const KRVString& path, int current) {
    // Under the folder's lock no other save is running, so every file of
    // another generation was left by one that stopped. Without a lock (a
    // file system that has none) a file of a newer generation may belong to
    // a save still running: only older ones go then.
    const bool alone = KRVFolderLock::inq_held_exclusively(path);
    KRVString reason;
    for (const std::string& name : folder_entries(path)) {
        long long g = generation_of(name);
        // A kvd's temporary is only ever written under the lock: held, no
        // save is writing it.
        const bool stray =
            alone ? (g >= 0 && g != current) || is_kvd_temporary(name) : g >= 0 && g < current;
        if (stray && file_op("delete stray", &reason)) {
            krv_delete_file(KRVString(part(path, name)));
        }
    }
    AtomicFileWrite::remove_stale_temporaries(path.str());
}

bool DrawingFolder::save(Drawing& d, bool all, KRVString* message) {
    const bool saved = write_generation(d, all, message);
    if (d.m_claim) {
        // Saved, the kvd keeps the folder from now on. Failed, the hold the
        // save made exclusive goes back to shared, so other programs can
        // still read the document while the drawing waits for its save.
        d.m_claim.reset();
        if (!saved) {
            claim_new_folder(d);
        }
    }
    return saved;
}

bool DrawingFolder::write_generation(Drawing& d, bool all, KRVString* message) {
    const KRVString path = d.inq_location();
    auto failed = [&](const std::string& reason) {
        const std::string text = "Could not save " +
                                 (path.str().empty() ? std::string("a drawing") : path.str()) +
                                 ": " + reason;
        if (message) {
            *message = KRVString(text);
        } else {
            KRV_REPORT_ERROR() << text.c_str() << "\n";
        }
        return false;
    };
    if (message) {
        *message = KRVString("");
    }
    if (d.m_missing) {
        // Nothing was read, so nothing may be written over the folder.
        return true;
    }
    if (path.str().empty()) {
        return failed("it has no folder");
    }
    if (!all && !d.inq_dirty() && d.m_generation > 0) {
        // Nothing to write, but what an interrupted save left goes.
        KRVFolderLock lock;
        if (!lock.lock(path, true)) {
            return true;  // the leftovers wait for the next save
        }
        KRVFile on_disk(path, false, false);
        int current = 0;
        std::string kvd_name;
        std::string why;
        if (read_folder_kvd(path, &on_disk, &current, &kvd_name, &why) &&
            current == d.m_generation) {
            remove_strays(path, current);
        }
        return true;
    }
    if (!d.m_pixels_loaded) {
        // A header-only drawing writes its parts from the files it came from.
        KRVString msg;
        if (!d.load_pixels(&msg)) {
            return failed(msg.str());
        }
    }
    KRVString reason;
    if (!file_op("make folder", &reason)) {
        return failed(reason.str());
    }
    // No other save runs in the folder from here on, and no load reads it.
    KRVFolderLock lock;
    // Made and not yet locked, an empty folder may go as a stopped
    // program's leftover (DocumentFolder's save): it is made again.
    for (int attempt = 0; !lock.inq_locked() || !inq_is_directory(path); ++attempt) {
        if (attempt == 3 || makedirpath(path, 0777) == krv_makedir_failed) {
            return failed("the folder could not be made");
        }
        if (inq_file_is_symlink(path)) {
            return failed("the folder is a symbolic link");
        }
        KRVString busy;
        if (!lock.lock(path, true, &busy)) {
            if (message) {
                *message = busy;
            } else {
                KRV_REPORT_ERROR() << busy.str() << "\n";
            }
            return false;
        }
        if (!lock.inq_locked() && inq_is_directory(path)) {
            break;  // a file system without locks
        }
    }
    // Files of generations the kvd does not name were left by an interrupted
    // save; the kvd on disk (not the one in memory) says which is current.
    // A kvd that cannot be read, or says nothing of its generation while
    // the folder holds one, stops the save: nothing is deleted.
    KRVFile on_disk(path, false, false);
    int current = 0;
    {
        std::string kvd_name;
        std::string why;
        const KRVString kvd_path(part(path, "kvd"));
        const bool has_kvd = inq_file_exists(kvd_path) || inq_file_is_symlink(kvd_path);
        if (has_kvd && !read_folder_kvd(path, &on_disk, &current, &kvd_name, &why)) {
            return failed("could not read " + kvd_name + ": " + why);
        }
        // Another program's save since this drawing was read (or, for a new
        // drawing, another program's drawing in the same folder) would be
        // replaced by what this program holds without anyone knowing.
        if (has_kvd && current != d.m_generation) {
            return failed(d.m_generation == 0
                              ? "another program saved a drawing in this folder meanwhile; "
                                "it is not written over"
                              : "another program saved it since it was read here; saving "
                                "would lose that program's changes (open it again to keep them)");
        }
        if (!has_kvd && d.m_generation == 0 && holds_generation_files(path)) {
            return failed(
                "the folder holds a scan or paint that no kvd lists; it is not "
                "written over");
        }
    }
    remove_strays(path, current);

    const int old_g = d.m_generation == current ? current : 0;
    // Above every file left in the folder, so that this save never writes
    // over a file it did not make, and its failure path deletes only its own.
    const int new_g = static_cast<int>(
        std::max<long long>({current, d.m_generation, highest_generation(path)}) + 1);
    std::vector<std::string> written;
    auto undo_written = [&written]() {
        for (const std::string& f : written) {
            krv_delete_file(KRVString(f));
        }
    };
    if (d.m_grey) {
        const std::string to = part(path, grey_name(new_g));
        const std::string from = part(path, grey_name(old_g));
        const bool unchanged = !all && old_g > 0 && d.m_saved_grey_revision == d.m_grey_revision &&
                               inq_is_regular_file_itself(KRVString(from));
        bool ok = unchanged ? link_grey(from, to, &reason)
                            : write_grey(*d.m_grey, d.inq_align_info().inq_dpi(), to, &reason);
        if (!ok) {
            krv_delete_file(KRVString(to));
            return failed(reason.str());
        }
        written.push_back(to);
    }
    const bool needs_layers = d.m_grey || d.m_notes.size() > 0 || !d.m_colmod.empty();
    if (needs_layers) {
        const std::string to = part(path, layers_name(new_g));
        const std::string tmp = part(path, "." + layers_name(new_g) + ".tmp");
        const std::string bytes = layers_bytes(d);
        if (!file_op("write layers", &reason) ||
            !krv_write_file_durably(KRVString(tmp), bytes, &reason)) {
            krv_delete_file(KRVString(tmp));
            undo_written();
            return failed(reason.str());
        }
        if (!file_op("rename layers", &reason) ||
            !krv_rename(KRVString(tmp), KRVString(to), &reason)) {
            krv_delete_file(KRVString(tmp));
            undo_written();
            return failed(reason.str());
        }
        written.push_back(to);
    }
    if (!file_op("sync folder", &reason) || !krv_sync_directory(path, &reason)) {
        undo_written();
        return failed(reason.str());
    }
    // The kvd switches to the new generation in one rename.
    KRVFile next(*d.m_file);
    next.set_string_value("Name", d.m_name);
    next.set_string_value("Format", KRVString(std::to_string(format_version)));
    next.set_string_value("Generation", KRVString(std::to_string(new_g)));
    if (auto refs = next.inq_reference_list_value("RefImages")) {
        while (refs->inq_size() > 1) {
            refs->remove_at(refs->inq_size() - 1);
        }
        next.set_reference_list_value("RefImages", *refs);
    }
    if (!file_op("write kvd", &reason) ||
        !krv_write_file_atomically(KRVString(part(path, "kvd")), next.inq_kvd_text(), &reason)) {
        undo_written();
        return failed(reason.str());
    }
    *d.m_file = next;
    d.m_generation = new_g;
    d.m_saved_grey_revision = d.m_grey_revision;
    // The old generation is now stray; a failure here only leaves it for
    // the next save.
    for (const std::string& name : {grey_name(current), layers_name(current)}) {
        if (current > 0 && file_op("delete old", &reason)) {
            krv_delete_file(KRVString(part(path, name)));
        }
    }
    if (file_op("sync folder", &reason)) {
        krv_sync_directory(path, &reason);
    }
    d.m_notes.set_dirty_no_inform(false);
    for (int i = 0; i < d.m_notes.size(); ++i) {
        d.m_notes.inq_note(i)->set_dirty_no_inform(false);
    }
    d.set_dirty(false);
    return true;
}
