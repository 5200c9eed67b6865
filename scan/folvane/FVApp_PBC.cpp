/*
 * Keeps one level or model open at a time and fills its drawings through an image service and a
 * naming service. Menu commands and browser keys lead to a few shared steps: take_document and
 * drop_document swap the open document, scan_into runs a scan and saves, ask_unique_names settles
 * new names before anything changes, and save_document writes the folder under a lock. The
 * selection is a range of positions whose end is not included, and set_selection keeps it inside
 * the list. take_document asks nothing about unsaved changes; that question belongs to
 * ask_to_close.
 */
#include "scan/folvane/FVApp_PBC.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DocumentFolder.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingFunc.h"
#include "platform/drawstore/ztstore/DrawingInfo.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/DrawingsPayload.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSet.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVFolderLock.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVStringArray.h"
#include "platform/krvlib/KRVStringSet.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/krvlib/KRVUnitType.h"
#include "platform/naming/BrowserNamingService.h"
#include "platform/naming/ImageCreationParams.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/panelkit/KRVClipboard.h"
#include "platform/panelkit/KRVCmdUI.h"
#include "platform/pgfvui/PGCreationPanel.h"
#include "platform/pgfvui/PGReplayPanel_PBC.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/CMSBitmapProvider.h"
#include "platform/rasterkit/ColourManager.h"
#include "platform/rasterkit/KRVImagePixmapHelperFunctions.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scan/folvane/FVBrowserEdits.h"
#include "scan/folvane/FVCurrDrawWatcher.h"
#include "scan/folvane/FVDocumentReplacer.h"
#include "scan/folvane/FVLevelScanner.h"
#include "scan/folvane/FVNames.h"
#include "scan/folvane/FVPrefs.h"

namespace {

// Goes by the last four characters, in this exact case; any other path counts as a level. The size
// test keeps the start of the comparison from falling below 0.
bool is_model_path(const KRVString& path) {
    const std::string& p = path.str();
    return p.size() >= 4 && p.compare(p.size() - 4, 4, ".crm") == 0;
}

// The scan in progress, for the label callback, which is a plain function.
FVLevelScanner* g_scanner = nullptr;
ImageCreationService* g_scanning_service = nullptr;

// Outside a scan both pointers are null and the label is empty; scan_into sets them just around
// the service's call.
KRVString scanning_label(bool long_form) {
    return g_scanner != nullptr ? g_scanner->inq_next_label(long_form, g_scanning_service)
                                : KRVString();
}

std::string plural(int n) {
    return n == 1 ? "" : "s";
}

std::vector<KRVString> to_vector(const KRVStringArray* names) {
    std::vector<KRVString> out;
    for (int i = 0; names != nullptr && i < names->count(); ++i) {
        out.push_back((*names)[i]);
    }
    return out;
}

// The names of all but those at positions from to to (not included).
KRVStringArray names_outside(const KRVStringArray& all, int from, int to) {
    // With names A, B, C, D and the positions 1 to 3, the result is A, D. An empty range leaves
    // every name in.
    KRVStringArray out;
    for (int i = 0; i < all.count(); ++i) {
        if (i < from || i >= to) {
            out.add(all[i]);
        }
    }
    return out;
}

// Names refused this often in a row end the asking, so a naming service
// that gives one answer whatever is asked cannot keep the program asking.
constexpr int k_most_name_asks = 100;

}  // namespace

FVApp_PBC::FVApp_PBC() : m_undo(std::make_unique<ChangeMngr>(1)) {}

FVApp_PBC::~FVApp_PBC() {
    // The order matters: the manager holds a plain pointer to the watcher, which must go before
    // the watcher does, and the document is dropped while the undo manager still exists.
    if (m_watcher) {
        CurrDrawMngr::inq_sysmngr()->remove_watcher(m_watcher.get());
    }
    drop_document();
    // The store must not keep an undo manager that is gone.
    if (DrawingProvider::inq_change_mngr() == m_undo.get()) {
        DrawingProvider::set_change_mngr(nullptr);
    }
}

// Makes document the open one and takes ownership of it. Loads its drawings and colours, remembers
// how it stood on disk for later saves, tells the user of damaged and unlisted drawings, and
// selects what is left to scan. Callers check the file beforehand, since the old document is gone
// from the first line on.
void FVApp_PBC::take_document(std::unique_ptr<KRVFile> document) {
    drop_document();
    KRVString why;
    if (!DrawPalListUtils::setup_everything(document.get(), m_drawings, m_palettes, m_colour_map,
                                            &why)) {
        // Palettes that cannot be read must not keep the drawings from
        // being scanned: they open without colours, and the user is told.
        run_alert_panel(why.c_str(), "Colour Models");
        auto refs = document->inq_reference_list_value("Drawings");
        m_drawings = DrawingListUtils::get_drawings(refs.get(), false);
    }
    // Loading is no change by the user: without this, closing an untouched level could ask to save
    // it.
    m_drawings->set_dirty_no_inform(false);
    // The drawing list as read from disk. save_document hands it to write_kvd, which needs it to
    // tell a drawing another program added since from one that was dropped here.
    if (auto read = document->inq_reference_list_value("Drawings")) {
        m_drawings_known = std::move(read);
    } else {
        m_drawings_known = std::make_unique<KRVFileReferenceList>();
    }
    // The copy must come before the next line, which empties document.
    m_document_known = std::make_unique<KRVFile>(*document);
    m_document = std::move(document);
    m_changed = false;
    m_reference_image = KRVString();
    if (PGReplayPanel_PBC* replay = inq_pg_replay_panel()) {
        replay->set_drawing_list(m_drawings.get());
        replay->set_lcol2visatt(m_colour_map.get());
    }
    // Drawings that could not be read are named with their files; no scan
    // goes into them, so they are not among the drawings selected to scan.
    const KRVString damaged = DrawingListUtils::damaged_drawings(m_drawings.get());
    if (!damaged.str().empty()) {
        run_alert_panel(damaged.c_str(), "Damaged Drawings");
    }
    // A whole drawing no list names (a scan killed before the level was
    // saved), or a folder a save keeps, is the user's to keep or delete:
    // told, never removed.
    const KRVString unlisted = DrawingListUtils::unlisted_drawings(*m_document);
    if (!unlisted.str().empty()) {
        run_alert_panel(unlisted.c_str(), "Unlisted Drawings");
    }
    // The unscanned drawings are what the user most likely came to scan.
    int first = -1;
    int last = -1;
    for (int pos = 0; pos < m_drawings->size(); ++pos) {
        const Drawing* header = DrawingProvider::inq_header(m_drawings->inq_id(pos));
        if (DrawingListUtils::inq_process_status(m_drawings.get(), pos) < 0 &&
            (header == nullptr || !header->inq_is_missing())) {
            // first stays at the first hit and last moves on, so the selection can hold scanned
            // drawings in between: with 1 and 3 unscanned out of 0 to 4, it runs from 1 up to but
            // not including 4.
            first = first < 0 ? pos : first;
            last = pos;
        }
    }
    m_sel_start = m_sel_end = 0;
    if (first >= 0) {
        set_selection(first, last + 1);
    }
    browser_changed();
}

// Closes the document without saving or asking, and works with none open as well. m_pending_levels
// is left alone, so a Scan Scenes run goes on from one level to the next.
void FVApp_PBC::drop_document() {
    if (PGReplayPanel_PBC* replay = inq_pg_replay_panel()) {
        // The panel keeps plain pointers to the list and the colour map, so it lets go before they
        // are destroyed; a panel showing another list is left as it is.
        if (replay->inq_drawing_list() == m_drawings.get()) {
            replay->set_drawing_list(nullptr);
            replay->set_lcol2visatt(nullptr);
        }
    }
    if (m_drawings) {
        DrawingListUtils::release_drawings(m_drawings.get());
        m_drawings.reset();
    }
    m_colour_map.reset();
    if (m_palettes) {
        // With the system palette made for a document that names none.
        PaletteListUtils::release_and_delete_palettes(m_palettes.get());
        m_palettes.reset();
    }
    m_document.reset();
    m_changed = false;
    m_sel_start = m_sel_end = 0;
    browser_changed();
}

bool FVApp_PBC::inq_document_changed() const {
    // m_changed covers edits to the document made here, the list's own flag the changes marked on
    // it, such as new names. A save has to clear both.
    return m_changed || (m_drawings && m_drawings->inq_dirty());
}

void FVApp_PBC::app_did_init() {
    KRVApp::app_did_init();
    // Scans are grey pencil lines shown as they were read: no monitor
    // profile between them and the screen.
    inq_colour_manager()->set_output_profile_for_host_monitor(false);
    CMSBitmapProvider::install();
    // Drawings scanned here have no palette yet: the system's first colour
    // is current and the default until one is chosen.
    const TemplateColour first(SysPalTemplate::inq_syspal_template(nullptr), 1);
    CurrLColManager::inq_sysmanager()->set_currlcol(first);
    CurrLColManager::inq_sysmanager()->set_default_tcol(first);
}

long FVApp_PBC::set_curr_image_creation_service(const KRVString& name) {
    return m_services.find_image_service(name);
}

long FVApp_PBC::set_curr_name_creation_service(const KRVString& name) {
    return m_services.find_naming_service(name);
}

void FVApp_PBC::add_image_creation_service(std::unique_ptr<ImageCreationService> service) {
    // A null service, or one too many for the table, is destroyed here with the pointer and never
    // registered.
    if (!service || m_services.inq_image_count() >= FVServiceTable::k_max_services) {
        return;
    }
    const KRVString name = service->inq_name();
    // The count before the service is added is the index it will get, so the registered number and
    // the table's agree. The name is read before the move, which gives the service away.
    register_image_creation(m_services.inq_image_count(), name);
    m_services.add_image_service(std::move(service));
}

void FVApp_PBC::add_name_creation_service(std::unique_ptr<BrowserNamingService> service) {
    if (!service || m_services.inq_naming_count() >= FVServiceTable::k_max_services) {
        return;
    }
    const KRVString name = service->inq_name();
    register_name_creation(m_services.inq_naming_count(), name);
    m_services.add_naming_service(std::move(service));
}

void FVApp_PBC::select_image_creation_service(int index) {
    m_services.set_current_image(index);
    if (ImageCreationService* service = m_services.inq_current_image_service()) {
        set_curr_image_creation_service(service->inq_name());
    }
}

void FVApp_PBC::select_name_creation_service(int index) {
    m_services.set_current_naming(index);
    if (BrowserNamingService* service = m_services.inq_current_naming_service()) {
        set_curr_name_creation_service(service->inq_name());
    }
}

ImageCreationService* FVApp_PBC::inq_current_image_creation_service() const {
    return m_services.inq_current_image_service();
}

BrowserNamingService* FVApp_PBC::inq_current_name_creation_service() const {
    return m_services.inq_current_naming_service();
}

// The application's name comes in twice, as a folder and as the start of the file name. Reading
// and writing share this path, so the choice stored at the end of one run is found by the next.
KRVString FVApp_PBC::inq_current_services_path() {
    const KRVString app = KRVDefaults::inq_app_name();
    return get_user_krv_directory() + "/" + app + "/" + app + ".current.services";
}

void FVApp_PBC::read_current_services() {
    m_services.read_current(inq_current_services_path());
}

bool FVApp_PBC::write_current_services() const {
    return m_services.write_current(inq_current_services_path());
}

// Choosing a service from the menu does two things: it makes the service current here, while its
// number is still known, and returns one run tag for the whole group, which menu_command then acts
// on. Each group has 16 ids.
int FVApp_PBC::get_tag_for_command(unsigned int command_id) {
    const int id = static_cast<int>(command_id);
    if (id >= id_image_service_first && id < id_image_service_first + 16) {
        select_image_creation_service(id - id_image_service_first);
        return tag_run_image_service;
    }
    if (id >= id_naming_service_first && id < id_naming_service_first + 16) {
        select_name_creation_service(id - id_naming_service_first);
        return tag_run_naming_service;
    }
    if (id >= id_peg_first && id <= id_peg_last) {
        // Keeps the distance from the first id: the fourth peg command becomes the fourth peg tag,
        // and menu_command turns that into the pegging 3.
        return id - id_peg_first + tag_peg_first;
    }
    return KRVApp::get_tag_for_command(command_id);
}

void FVApp_PBC::menu_command(int tag) {
    if (tag >= tag_peg_first && tag <= tag_peg_last) {
        set_pegging(tag - tag_peg_first);
        return;
    }
    switch (tag) {
        case tag_new_level:
        case tag_new_model:
            new_document(tag == tag_new_model);
            return;
        case tag_open: {
            // The open document stays until another has been read: the
            // panel cancelled, or a file refused, leaves it open.
            if (!ask_to_close("Opening")) {
                return;
            }
            KRVUIServices::FilePanel panel;
            panel.title = "Open";
            panel.extensions = {"lvl", "crm"};
            std::vector<KRVString> chosen;
            if (KRVUIServices::inq_ui_services()->run_file_open_panel(panel, chosen) &&
                !chosen.empty()) {
                open_document_file(chosen[0]);
            }
            return;
        }
        case tag_close:
            close_document("Closing");
            return;
        case tag_save:
            save_document(true);
            return;
        case tag_rename:
            rename_document();
            return;
        case tag_load_reference: {
            if (!m_drawings) {
                return;
            }
            KRVUIServices::FilePanel panel;
            for (const KRVString& ext : inq_pixmap_readable_file_exts()) {
                panel.extensions.push_back(ext);
            }
            for (const KRVString& ext : TiledMipMap::inq_tiled_extensions()) {
                panel.extensions.push_back(ext);
            }
            // The panel opens on the image in use, to pick a sibling.
            const std::string current = inq_reference_image().str();
            if (!current.empty()) {
                const std::size_t slash = current.find_last_of('/');
                panel.folder =
                    KRVString(slash == std::string::npos ? "." : current.substr(0, slash));
                panel.name =
                    KRVString(slash == std::string::npos ? current : current.substr(slash + 1));
            }
            std::vector<KRVString> chosen;
            if (KRVUIServices::inq_ui_services()->run_file_open_panel(panel, chosen) &&
                !chosen.empty()) {
                load_reference_image(chosen[0]);
            }
            return;
        }
        case tag_clear_reference:
            set_reference_image(KRVString());
            return;
        case tag_scan_scenes:
            scan_scenes();
            return;
        case tag_peg_numeric: {
            auto* prefs = dynamic_cast<FVPrefs*>(inq_preferences());
            if (!m_drawings || prefs == nullptr) {
                return;
            }
            const PegDisplayPrefs& peg = prefs->inq_peg_display();
            const KRVString prompt =
                KRVString("Input a new pegging in ") + inq_name_for_unit(peg.inq_unit()) + ":";
            KRVString typed;
            if (!KRVUIServices::inq_ui_services()->run_string_panel("Numeric pegging", prompt,
                                                                    KRVString(), typed)) {
                return;
            }
            double value = 0.0;
            // The text is read in the unit of the preferences. Text that gives no value leaves the
            // pegging as it was, and the user has to choose the command again.
            if (!peg.string_to_pegging_val(typed, &value)) {
                run_alert_panel("That is not a valid pegging value.");
                return;
            }
            set_pegging(value);
            return;
        }
        case tag_replay:
            if (PGReplayPanel_PBC* replay = inq_pg_replay_panel()) {
                replay->show();
            }
            return;
        case tag_copy:
            copy_drawings();
            return;
        case tag_paste:
            paste_drawings();
            return;
        case tag_select_all:
            set_selection(0, m_drawings ? m_drawings->size() : 0);
            return;
        case tag_select_to_end:
            set_selection(m_sel_start, m_drawings ? m_drawings->size() : 0);
            return;
        case tag_run_image_service:
            // Choosing a service while names are selected only makes it
            // current: the names are not what it makes.
            if (m_drawings && (m_images_selected || m_drawings->size() == 0)) {
                // An empty level has no images to select, so there the scan starts whatever the
                // selection flags say.
                scan_selection();
            }
            return;
        case tag_run_naming_service:
            if (m_names_selected) {
                name_selection();
            }
            return;
        default:
            break;
    }
    KRVApp::menu_command(tag);
}

// Asks in turn about unsaved changes, the path, an existing file and the name, then has the folder
// made and opens it. Leaving any of the panels ends the command before something is replaced.
void FVApp_PBC::new_document(bool model) {
    // The open document stays open until the new one is made: Cancel at
    // any question, or a document that cannot be made, leaves it as it was.
    if (!ask_to_close(model ? "New model" : "New level")) {
        return;
    }
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    KRVUIServices::FilePanel panel;
    panel.title = model ? "New Model" : "New Level";
    panel.extensions = {model ? "crm" : "lvl"};
    KRVString path;
    if (!ui->run_file_save_panel(panel, path) || path.str().empty()) {
        return;
    }
    const std::string ext = model ? ".crm" : ".lvl";
    // "ball" becomes "ball.lvl" and "ball.lvl" stays, while "ball.crm" asked for as a level
    // becomes "ball.crm.lvl". Done before the existence test, so the warning is about the path
    // that will be written. The size is tested first because the subtraction would wrap round for
    // a short path.
    if (path.str().size() < ext.size() ||
        path.str().compare(path.str().size() - ext.size(), ext.size(), ext) != 0) {
        path = KRVString(path.str() + ext);
    }
    if (inq_file_exists(path) || inq_file_is_symlink(path)) {
        const char* warning =
            model ? "Replacing an existing model with a new model will destroy the existing model."
                  : "Replacing an existing level with a new level will destroy the existing level.";
        if (run_alert_panel(warning, "Alert", "Replace", "Cancel") != 1) {
            return;
        }
    }
    KRVString typed;
    if (!ui->run_string_panel(
            model ? "Set model name" : "Set level name",
            model ? "Model name:" : "Level name:", FVNames::propose_name(path, model), typed)) {
        return;
    }
    // A document replaced in place of the open one, or holding it, lets go
    // of its folder before it is replaced.
    if (m_document) {
        const KRVString open = m_document->inq_local_path();
        // Three cases count: the same document, the open one inside the new path, and the new path
        // inside the open one. The containment test is made both ways round, as either would take
        // files from under the open document.
        if (m_document->is_same_file(KRVFile(path, false, false)) ||
            KRVFileUtilities::is_inside(open, path) || KRVFileUtilities::is_inside(path, open)) {
            drop_document();
        }
    }
    KRVString message;
    if (!FVDocumentReplacer::create(path, FVNames::clean_name(typed), model, message)) {
        run_alert_panel(message.c_str());
        return;
    }
    take_document(std::make_unique<KRVFile>(path, false, true));
}

// True means nothing is open any more, also when nothing was; false means the user cancelled or
// the save failed, and the document is still there.
bool FVApp_PBC::close_document(const char* reason) {
    if (!ask_to_close(reason)) {
        return false;
    }
    drop_document();
    return true;
}

// Only asks; the caller closes or replaces the document. True means it may: nothing open, nothing
// changed, saved, or the user chose not to save. In the last case the change marks stay set until
// drop_document clears them.
bool FVApp_PBC::ask_to_close(const char* reason) {
    if (!m_document) {
        return true;
    }
    if (inq_document_changed()) {
        const bool model = is_model_path(m_document->inq_local_path());
        const KRVString message = KRVString(model ? "The model " : "The level ") +
                                  m_document->inq_string_value("Name") + " has unsaved changes!";
        const KRVString title = KRVDefaults::inq_app_name() + "  -  " + reason;
        const int answer =
            run_alert_panel(message.c_str(), title.c_str(), model ? "Save Model" : "Save Level",
                            "Don't save", "Cancel");
        if (answer == -1) {
            return false;
        }
        // A save that reports success is not enough: if something still counts as changed after
        // it, closing now would lose it.
        if (answer == 1 && (!save_document(true) || inq_document_changed())) {
            return false;
        }
    }
    return true;
}

// Every check comes before take_document, so a refused file leaves the open document as it is.
// Each refusal gives its reason in an alert.
void FVApp_PBC::open_document_file(const KRVString& path) {
    auto document = std::make_unique<KRVFile>(path, false, false);
    // A damaged kvd (empty, cut short, a link) is refused by name: opened, it
    // would list no drawings, and the next save would write that over it.
    KRVString message;
    if (!DocumentFolder::read(document.get(), &message, false)) {
        run_alert_panel(message.c_str());
        return;
    }
    if (!document->inq_reference_list_value("Drawings")) {
        run_alert_panel("No drawings found.");
        return;
    }
    // The painting program refuses a "Format" it does not read (not a
    // number, or a newer version's); opened here, the next save would
    // write this version's values over that file.
    KRVString format;
    const KRVString refusal = document->inq_string_value("Format", format)
                                  ? PGUpdater::inq_refusal(*document)
                                  : KRVString();
    if (!refusal.is_null()) {
        run_alert_panel(refusal.c_str());
        return;
    }
    take_document(std::move(document));
}

// Writes the document's own file first and the drawings after it, under one folder lock, then
// clears the change marks. With nothing open it answers true, so a caller that saves before going
// on is not stopped. Any failure is told here; callers need only the result.
bool FVApp_PBC::save_document(bool tell_unlisted) {
    if (!m_document) {
        return true;
    }
    // Every listed drawing keeps its reference, also one that cannot be
    // lent now (a missing placeholder still names its folder).
    KRVFileReferenceList refs;
    const int count = m_drawings ? m_drawings->size() : 0;
    for (int pos = 0; pos < count; ++pos) {
        const Drawing* header = DrawingProvider::inq_header(m_drawings->inq_id(pos));
        if (header != nullptr && header->inq_file() != nullptr) {
            refs.add(KRVFileReference(*m_document, *header->inq_file(), "Drawings"));
        }
    }
    // Another program saving or reading the level waits for this save, as
    // this save waits for it; drawings it added meanwhile are kept.
    KRVFolderLock lock;
    KRVString message;
    KRVString unlisted;
    m_document->set_reference_list_value("Drawings", refs);
    // write_kvd runs only once the lock is held, because || stops at the first failure; message
    // then tells of whichever step failed.
    if (!lock.lock(m_document->inq_local_path(), true, &message) ||
        !DocumentFolder::write_kvd(m_document.get(), m_drawings_known.get(), &message, nullptr,
                                   m_document_known.get(), &unlisted)) {
        run_alert_panel(message.c_str(), "Save Failed");
        return false;
    }
    // What was just written is now what stands on disk, and the next save compares against it.
    // This comes before the drawings are saved, since the document's file is written whether or
    // not they succeed.
    m_drawings_known = std::make_unique<KRVFileReferenceList>(refs);
    *m_document_known = *m_document;
    if (count > 0) {
        if (!DrawingListUtils::save_drawings(m_drawings.get(), &message)) {
            run_alert_panel(message.c_str(), "Save Failed");
            // Leaves before the change marks are cleared, so the level still counts as unsaved and
            // closing asks again.
            return false;
        }
    }
    m_changed = false;
    if (m_drawings) {
        m_drawings->set_dirty(false);
    }
    browser_changed();
    // Told once the folder is free again: other programs wait for its lock.
    lock.unlock();
    if (tell_unlisted && !unlisted.str().empty()) {
        run_alert_panel(unlisted.c_str(), "Unlisted Drawings");
    }
    return true;
}

// Works in two passes: the first only computes the new names and looks for a clash, the second
// renames. A refusal therefore comes before the document or a single drawing has changed.
void FVApp_PBC::rename_document() {
    if (!m_document) {
        return;
    }
    const bool model = is_model_path(m_document->inq_local_path());
    KRVString typed;
    if (!KRVUIServices::inq_ui_services()->run_string_panel(
            model ? "Rename model" : "Rename level",
            model ? "Model name:" : "Level name:", m_document->inq_string_value("Name"), typed)) {
        return;
    }
    const KRVString old_name = m_document->inq_string_value("Name");
    const KRVString new_name = FVNames::clean_name(typed);
    // The level's own drawings take the new name; one that would then share
    // a name with a drawing of the level named otherwise (another level's,
    // shared) keeps the whole level as it was.
    const KRVStringArray all =
        m_drawings ? DrawingListUtils::names(m_drawings.get()) : KRVStringArray();
    KRVStringArray kept;
    std::vector<KRVString> renamed_ends;
    for (int pos = 0; pos < all.count(); ++pos) {
        KRVString renamed;
        if (FVNames::rename_drawing(all[pos], old_name, new_name, renamed)) {
            // Cuts off the new level name and the one character after it: with the level name
            // "Ball", "Ball 3" gives "3".
            renamed_ends.push_back(KRVString(renamed.str().substr(new_name.str().size() + 1)));
        } else {
            kept.add(all[pos]);
        }
    }
    for (const KRVString& end : renamed_ends) {
        // Ends are handed over one at a time, so each is compared with the names that stay and not
        // with the other renamed ones.
        const KRVString refusal = FVNames::repeated_name_refusal(kept, new_name, {end});
        if (!refusal.str().empty()) {
            const std::string why = std::string(model ? "The model" : "The level") +
                                    " keeps its name '" + old_name.str() + "'. " + refusal.str();
            run_alert_panel(why.c_str(), "Drawing Names");
            return;
        }
    }
    m_document->set_string_value("Name", new_name);
    m_changed = true;
    const int count = m_drawings ? m_drawings->size() : 0;
    for (int pos = 0; pos < count; ++pos) {
        const int id = m_drawings->inq_id(pos);
        // lock may give null, for a drawing that cannot be lent; it is skipped. Each successful
        // lock is matched by an unlock, also when the name did not change.
        Drawing* drawing = DrawingProvider::lock(id);
        KRVString renamed;
        if (drawing != nullptr &&
            FVNames::rename_drawing(drawing->inq_name(), old_name, new_name, renamed)) {
            drawing->set_name(renamed);
        }
        if (drawing != nullptr) {
            DrawingProvider::unlock(id);
        }
    }
    browser_changed();
}

int FVApp_PBC::scan_into_level(const std::vector<KRVString>& names) {
    FVLevelScanner::Target target;
    // Start and end at the size make an empty range after the last drawing: the scan adds and
    // replaces nothing.
    target.start = target.end = m_drawings ? m_drawings->size() : 0;
    return scan_into(target, names);
}

// The scans started here all pass through this method. It sets the scanner up, lets the service
// run, moves the selection, saves if drawings were made, and reports notes and errors together.
// The result is the number of drawings made, and 0 also when there is no document or image
// service.
int FVApp_PBC::scan_into(const FVLevelScanner::Target& target,
                         const std::vector<KRVString>& names) {
    ImageCreationService* service = inq_current_image_creation_service();
    if (!m_document || !m_drawings || service == nullptr) {
        return 0;
    }
    FVLevelScanner scanner(*m_document, *m_drawings, m_undo.get(), m_threshold, names, target);
    scanner.set_orientation(inq_scan_orientation());
    const KRVString reference = inq_reference_image();
    scanner.set_reference_image(reference);
    ImageCreationParams params;
    params.set_image_type(ImageCreationParams::k_image_type_grey);
    params.set_refusal_text("cannot scan color images into a level.");
    params.set_bg_ref(reference);
    // A scan matches the drawing before it (the first drawing for the
    // first place): its resolution, brightness and contrast.
    if (m_drawings->size() > 0) {
        // A scan starting at 5 takes its settings from drawing 4; one starting at 0 has none
        // before it and takes drawing 0, which may be the one it replaces.
        const int before = target.start > 0 ? target.start - 1 : 0;
        if (const Drawing* header = DrawingProvider::inq_header(m_drawings->inq_id(before))) {
            const DrawingInfo* info = header->inq_info4read();
            params.set_dpi(static_cast<int>(std::lround(info->inq_alignment().inq_dpi())));
            params.set_brightness(info->inq_brightness());
            params.set_contrast(info->inq_contrast());
        }
    }
    // The label callback has no argument for the scanner, so it finds it here. The scanner lives
    // on this stack frame: both pointers must be cleared before the function returns.
    g_scanner = &scanner;
    g_scanning_service = service;
    service->create_images(nullptr, &scanner, &params, scanning_label);
    g_scanner = nullptr;
    g_scanning_service = nullptr;
    // Selected first, so the browser shows the new drawings with what is
    // left to scan (or the insertion point after them) in sight.
    if (target.replace) {
        set_selection(scanner.inq_position(), target.end);
    } else {
        set_selection(scanner.inq_position(), scanner.inq_position());
    }
    if (scanner.inq_made() > 0) {
        m_changed = true;
        save_document();
    }
    // One alert after the scan: what it did otherwise than the images'
    // labels asked, then what failed.
    std::string said;
    for (const KRVString& note : scanner.inq_notes()) {
        said += (said.empty() ? "" : "\n") + note.str();
    }
    if (!scanner.inq_error().str().empty()) {
        said += (said.empty() ? "" : "\n") + scanner.inq_error().str();
    }
    if (!said.empty()) {
        run_alert_panel(said.c_str(), "Scan");
    }
    // Taken before the step below, which may open another level and destroy the document and list
    // the scanner refers to; the scanner is not used after that.
    const int made = scanner.inq_made();
    // In a Scan Scenes run, a level with nothing left to scan hands over to
    // the next one (after the scan, so no scan writes into a closed level).
    if (made > 0 && m_pending_levels &&
        DrawingListUtils::inq_number_of_unscanned_drawings(m_drawings.get()) == 0) {
        check_next_scene_level();
    }
    return made;
}

int FVApp_PBC::inq_scan_orientation() {
    // New scans stand like the level's last drawing (or its first); only a
    // level where neither records a turn asks the user.
    const int size = m_drawings ? m_drawings->size() : 0;
    for (int pos : {size - 1, 0}) {
        if (pos < 0) {
            continue;
        }
        if (const Drawing* header = DrawingProvider::inq_header(m_drawings->inq_id(pos))) {
            const int o = header->inq_info4read()->inq_orientation();
            if (o != AlignedImage::k_no_orientation) {
                return o;
            }
        }
    }
    PGCreationPanel* panel = inq_pg_creation_panel();
    panel->show();
    return panel->inq_orientation();
}

// Says what the selected range stands for. Both flags may be set, which means drawings together
// with their names; the range itself is not touched.
void FVApp_PBC::set_selection_kind(bool images, bool names) {
    m_images_selected = images;
    m_names_selected = names;
    browser_changed();
}

// An empty selection is an insertion point and needs names for the new drawings, while a range is
// scanned over without asking for names.
void FVApp_PBC::scan_selection() {
    if (!m_drawings) {
        return;
    }
    // Brings the stored range back inside the list, which may have changed size since it was set.
    set_selection(m_sel_start, m_sel_end);
    if (m_sel_start == m_sel_end) {
        if (inq_current_name_creation_service() == nullptr) {
            run_alert_panel("Cannot insert images without a naming service selected.");
            return;
        }
        scan_into_new_drawings();
        return;
    }
    FVLevelScanner::Target target;
    target.replace = true;
    target.start = m_sel_start;
    target.end = m_sel_end;
    const int n = m_sel_end - m_sel_start;
    int unscanned = 0;
    int first_unscanned = -1;
    for (int pos = m_sel_start; pos < m_sel_end; ++pos) {
        // A damaged drawing is not offered as an unscanned one: no scan
        // goes into it.
        const Drawing* header = DrawingProvider::inq_header(m_drawings->inq_id(pos));
        if (DrawingListUtils::inq_process_status(m_drawings.get(), pos) < 0 &&
            (header == nullptr || !header->inq_is_missing())) {
            if (unscanned++ == 0) {
                first_unscanned = pos;
            }
        }
    }
    // Asked only for a mixed selection. With 5 selected and 2 of them unscanned, the choice is
    // those 2 or all 5, replacing 3.
    if (unscanned > 0 && unscanned < n) {
        const std::string message = "Scan only the " + std::to_string(unscanned) +
                                    " selected unscanned drawing" + plural(unscanned) +
                                    ", or all " + std::to_string(n) +
                                    " selected drawings (replacing the " +
                                    std::to_string(n - unscanned) + " already scanned)?";
        const int answer = run_alert_panel(message.c_str(), "Rescan Warning", "Only Unscanned",
                                           "Rescan All", "Cancel");
        if (answer == -1) {
            return;
        }
        if (answer == 1) {
            // The range starts at the first unscanned drawing, and only_unscanned makes the
            // scanner pass over scanned ones after it.
            target.start = first_unscanned;
            target.only_unscanned = true;
            set_selection(first_unscanned, m_sel_end);
        }
    }
    scan_into(target, {});
}

void FVApp_PBC::scan_into_new_drawings() {
    BrowserNamingService* naming = inq_current_name_creation_service();
    ImageCreationService* service = inq_current_image_creation_service();
    if (!m_drawings || !m_document || naming == nullptr || service == nullptr) {
        return;
    }
    const int pos = m_names_selected ? m_sel_start : m_drawings->size();
    const KRVStringArray level_names = DrawingListUtils::names(m_drawings.get());
    // Names already in the level are refused before anything is scanned.
    const std::vector<KRVString> names = to_vector(
        ask_unique_names(
            m_names_selected ? "New names for created images." : "New names at end of sequence.",
            level_names, pos, pos, 1, service->can_create_multiple_images() ? 0 : 1,
            [&](int) { return level_names; })
            .get());
    if (names.empty()) {
        return;
    }
    FVLevelScanner::Target target;
    target.start = target.end = pos;
    target.names_stay = !m_names_selected;
    scan_into(target, names);
}

// Asks the naming service until the answer repeats no name that will stay in the level. kept is
// called with the number of names answered, because how many old names drop out can depend on it.
// The result is never null: cancelling, no naming service or too many refusals give an empty
// array, which callers take as a sign to do nothing.
std::unique_ptr<KRVStringArray> FVApp_PBC::ask_unique_names(
    const char* prompt, const KRVStringArray& shown, int start, int end, int min, int max,
    const std::function<KRVStringArray(int)>& kept) {
    BrowserNamingService* naming = inq_current_name_creation_service();
    if (naming == nullptr || !m_document) {
        return std::make_unique<KRVStringArray>();
    }
    for (int asked = 0; asked < k_most_name_asks; ++asked) {
        auto answered = naming->inq_names(KRVString(prompt), shown, start, end, min, max);
        if (!answered || answered->count() == 0) {
            break;
        }
        const KRVString refusal = FVNames::repeated_name_refusal(
            kept(answered->count()), m_document->inq_string_value("Name"),
            to_vector(answered.get()));
        if (refusal.str().empty()) {
            return answered;
        }
        run_alert_panel(refusal.c_str(), "Drawing Names");
    }
    return std::make_unique<KRVStringArray>();
}

void FVApp_PBC::name_selection() {
    if (!m_drawings || inq_current_name_creation_service() == nullptr) {
        return;
    }
    set_selection(m_sel_start, m_sel_end);
    if (m_sel_start < m_sel_end) {
        replace_names();
    } else {
        insert_names();
    }
}

// The number of drawings stays the same, so names put in at a point push the rest along and the
// last ones fall off. With 6 drawings, the point at 2 and 2 new names, the names of places 2 and 3
// move to places 4 and 5, and those that stood there are gone.
void FVApp_PBC::insert_names() {
    BrowserNamingService* naming = inq_current_name_creation_service();
    if (!m_drawings || !m_document || naming == nullptr) {
        return;
    }
    const int size = m_drawings->size();
    const int room = size - m_sel_end;
    if (room <= 0) {
        return;
    }
    // The last names drop off: a new name may be one of them.
    const KRVStringArray all = DrawingListUtils::names(m_drawings.get());
    auto answered =
        ask_unique_names("Insert names into sequence.", all, m_sel_start, m_sel_end, 1, room,
                         [&](int c) { return names_outside(all, size - c, size); });
    const int c = std::min(answered->count(), room);
    if (c <= 0) {
        return;
    }
    // The names about to drop are moved to the insertion point, which shifts the others down by c,
    // and are then overwritten with the new ones.
    DrawingListUtils::move_names(m_drawings.get(), size - c, m_sel_start, c);
    FVBrowserEdits::name_drawings(*m_drawings, m_sel_end, m_document->inq_string_value("Name"),
                                  *answered, c);
    m_drawings->set_dirty(true);
    set_selection(m_sel_start, m_sel_end + c);
}

// Asks for exactly as many names as are selected. If fewer come back, only the first ones are
// replaced, and kept counts the others among the names a new one must not repeat.
void FVApp_PBC::replace_names() {
    BrowserNamingService* naming = inq_current_name_creation_service();
    if (!m_drawings || !m_document || naming == nullptr || m_sel_start >= m_sel_end) {
        return;
    }
    const int n = m_sel_end - m_sel_start;
    const KRVStringArray all = DrawingListUtils::names(m_drawings.get());
    auto answered =
        ask_unique_names("Replace selection with new names.", all, m_sel_start, m_sel_end, n, n,
                         [&](int c) { return names_outside(all, m_sel_start, m_sel_start + c); });
    if (answered->count() == 0) {
        return;
    }
    FVBrowserEdits::name_drawings(*m_drawings, m_sel_start, m_document->inq_string_value("Name"),
                                  *answered, std::min(answered->count(), n));
    m_drawings->set_dirty(true);
    browser_changed();
}

// Takes names away but leaves the drawings, so as many new names are needed at the end. With names
// A to E and B and C selected, the rest closes up to A, D, E, and two new names follow.
void FVApp_PBC::delete_names() {
    BrowserNamingService* naming = inq_current_name_creation_service();
    if (!m_drawings || !m_document || naming == nullptr || m_sel_start >= m_sel_end) {
        return;
    }
    const int size = m_drawings->size();
    const int n = m_sel_end - m_sel_start;
    const KRVStringArray rest =
        names_outside(DrawingListUtils::names(m_drawings.get()), m_sel_start, m_sel_end);
    auto answered = ask_unique_names("Add names to end of sequence.", rest, size - n, size - n, n,
                                     n, [&](int) { return rest; });
    // Too few names stop the command before the first name has moved, since a drawing would be
    // left with a deleted one.
    if (answered->count() < n) {
        return;
    }
    DrawingListUtils::move_names(m_drawings.get(), m_sel_start, size, n);
    FVBrowserEdits::name_drawings(*m_drawings, size - n, m_document->inq_string_value("Name"),
                                  *answered, n);
    m_drawings->set_dirty(true);
    set_selection(m_sel_start, m_sel_start);
}

bool FVApp_PBC::delete_drawings() {
    if (!m_drawings || !m_document || m_sel_start >= m_sel_end) {
        return false;
    }
    set_selection(m_sel_start, m_sel_end);
    // The scans and the paint go from the disk, and Folvane cannot undo
    // that: a key pressed by mistake must not cost them. Enter keeps them.
    const int n = m_sel_end - m_sel_start;
    const std::string message =
        n == 1 ? std::string("Delete 1 drawing? Its scan and paint are erased from the level.")
               : "Delete " + std::to_string(n) +
                     " drawings? Their scans and paint are erased from the level.";
    if (run_alert_panel_with_default(0, message.c_str(), "Delete Drawings", "Delete", "Cancel") !=
        1) {
        return false;
    }
    return delete_selected({});
}

void FVApp_PBC::update_command_ui(KRVCmdUI& cmd) {
    // Folvane keeps no undoable steps (a delete erases folders, a scan
    // writes drawings at once): Undo and Redo stay plain and greyed rather
    // than offer what they could not do.
    if (cmd.inq_id() == id_undo || cmd.inq_id() == id_redo) {
        cmd.enable(false);
        return;
    }
    KRVApp::update_command_ui(cmd);
}

// Does the erasing without asking; the callers have put the question. keep holds the paths of
// drawings whose folders must survive. Names go with the drawings only when names are selected
// too.
bool FVApp_PBC::delete_selected(const std::vector<KRVString>& keep) {
    const int start = m_sel_start;
    KRVString message;
    // A failure is kept for the end: some folders may be gone by then, so the level is marked,
    // reselected and saved either way before the user is told.
    const bool erased = FVBrowserEdits::delete_drawings(*m_document, *m_drawings, start, m_sel_end,
                                                        !m_names_selected, keep, message);
    m_changed = true;
    set_selection(start, start);
    // Erased folders are gone from the disk already: the level must stop
    // listing them now, not at the next save.
    save_document();
    if (!erased) {
        run_alert_panel(message.c_str(), "Delete Failed");
    }
    return erased;
}

// Handles the insert key when insertion is true and the delete key otherwise. True means the key
// was dealt with, also when all that came of it was an alert; false leaves it unused.
bool FVApp_PBC::browser_key(bool insertion) {
    if (!m_drawings || !m_drawings->inq_is_editable()) {
        return false;
    }
    set_selection(m_sel_start, m_sel_end);
    const int size = m_drawings->size();
    if (!m_images_selected && !m_names_selected && size > 0) {
        return false;
    }
    const bool at_point = m_sel_start == m_sel_end || size == 0;
    ImageCreationService* image = inq_current_image_creation_service();
    BrowserNamingService* naming = inq_current_name_creation_service();
    if (!insertion) {
        if (at_point) {
            return false;
        }
        // Images come first: with both kinds selected the drawings are deleted, and
        // delete_selected takes their names along.
        if (m_images_selected) {
            delete_drawings();
        } else if (naming == nullptr) {
            run_alert_panel("Cannot delete names without a name creation service selected.");
        } else {
            delete_names();
        }
        return true;
    }
    if (at_point) {
        if (m_images_selected || size == 0) {
            if (image == nullptr || naming == nullptr) {
                run_alert_panel(
                    "Both image creation and naming services must be selected in order to "
                    "perform images insertion.");
            } else {
                scan_into_new_drawings();
            }
        } else if (naming == nullptr) {
            run_alert_panel(
                "A naming service must be selected in order to perform name insertion.");
        } else {
            insert_names();
        }
        return true;
    }
    if (m_images_selected && m_names_selected) {
        run_alert_panel(
            "Cannot process images and names simultaneously: please select one or the other.");
    } else if (m_images_selected) {
        if (image == nullptr) {
            run_alert_panel("No image creation service selected.");
        } else {
            FVLevelScanner::Target target;
            target.replace = true;
            target.start = m_sel_start;
            target.end = m_sel_end;
            scan_into(target, {});
        }
    } else if (naming == nullptr) {
        run_alert_panel("No name creation service selected.");
    } else {
        replace_names();
    }
    return true;
}

bool FVApp_PBC::move_selection_to_name(const KRVString& name) {
    if (!m_drawings || m_sel_start >= m_sel_end) {
        return false;
    }
    const int n = m_sel_end - m_sel_start;
    // The key that ends the typed name (Return, Tab) stays with the field
    // and the focus chain and never reaches the browser, so the next key
    // the browser gets is the user's own: none is ignored after a move.
    const int start = FVBrowserEdits::move_to_name(*m_drawings, m_sel_start, m_sel_end, name);
    // A negative start means no move was made, and an unchanged one that the block already stood
    // there; neither marks the document as changed.
    if (start < 0 || start == m_sel_start) {
        return false;
    }
    set_selection(start, start + n);
    m_changed = true;
    return true;
}

bool FVApp_PBC::open_file_from_workspace(const char* path, const char* /*data*/) {
    const std::string given = path != nullptr ? path : "";
    if (given.empty() || given == "-level" || given == "-model") {
        return false;
    }
    if (ask_to_close("Opening file from Workspace")) {
        open_document_file(KRVString(given));
    }
    return false;
}

void FVApp_PBC::process_command_line() {
    // Looks at pairs of an option and its value, so the last word is never taken as an option, and
    // ++i passes over the value. With several pairs each file is opened in turn and the last one
    // accepted stays.
    for (std::size_t i = 1; i + 1 < m_args.size(); ++i) {
        const std::string& arg = m_args[i].str();
        if ((arg != "-level" && arg != "-model") || m_args[i + 1].str().empty()) {
            continue;
        }
        std::string path = m_args[++i].str();
        // A bare name gets "./" in front, "ball.lvl" becoming "./ball.lvl"; a slash at the end is
        // cut off, except when the path is just "/".
        if (path.find('/') == std::string::npos) {
            path = "./" + path;
        }
        if (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        open_document_file(KRVString(path));
    }
}

bool FVApp_PBC::load_reference_image(const KRVString& path) {
    if (!m_drawings) {
        return false;
    }
    // Loaded first: a failure must not cost the drawings their references.
    TiledMipMap image(path, nullptr, nullptr, 1, false);
    if (!image.inq_is_loaded()) {
        run_alert_panel(
            "There was an error loading the selected image. Please contact your system "
            "administrator.");
        return false;
    }
    set_reference_image(path);
    return true;
}

// The first drawing speaks for the level, as its reference is kept with its own file.
// m_reference_image serves a level without drawings, or one whose first drawing names none.
KRVString FVApp_PBC::inq_reference_image() const {
    if (m_drawings && m_drawings->size() > 0) {
        if (const Drawing* header = DrawingProvider::inq_header(m_drawings->inq_id(0))) {
            if (header->inq_file() != nullptr) {
                const KRVString first = DrawingUtils::inq_ref_image(*header->inq_file());
                if (!first.str().empty()) {
                    return first;
                }
            }
        }
    }
    return m_reference_image;
}

// Writes the path into the member and into each drawing that can be locked, since the getter looks
// at the first drawing before the member. An empty path clears the reference in both.
void FVApp_PBC::set_reference_image(const KRVString& path) {
    m_reference_image = path;
    const int count = m_drawings ? m_drawings->size() : 0;
    for (int pos = 0; pos < count; ++pos) {
        const int id = m_drawings->inq_id(pos);
        Drawing* drawing = DrawingProvider::lock(id);
        if (drawing == nullptr) {
            continue;
        }
        if (drawing->inq_file4readwrite() != nullptr) {
            DrawingUtils::set_ref_image(*drawing->inq_file4readwrite(), path);
            drawing->set_dirty(true);
        }
        DrawingProvider::unlock(id);
    }
}

// Collects the levels of the chosen scenes in m_pending_levels and offers the first one with
// unscanned drawings. A run already under way goes on first, and new scenes are asked for only
// when it has no level left to offer.
void FVApp_PBC::scan_scenes() {
    // The open level stays open unless a level of the scenes is opened.
    if (check_next_scene_level() || !ask_to_close("Scanning Scenes")) {
        return;
    }
    KRVUIServices::FilePanel panel;
    panel.title = "Open Scenes";
    panel.extensions = {"scene"};
    panel.several = true;
    // Set up before the panel, so a cancelled panel leaves an empty set, which
    // check_next_scene_level then throws away.
    m_pending_levels = std::make_unique<KRVFileSet>();
    std::vector<KRVString> scenes;
    if (!KRVUIServices::inq_ui_services()->run_file_open_panel(panel, scenes)) {
        check_next_scene_level();
        return;
    }
    for (const KRVString& path : scenes) {
        KRVFile scene(path, false, true);
        if (auto levels = scene.inq_reference_list_value("Levels")) {
            m_pending_levels->add_references(*levels);
        }
    }
    if (!m_pending_levels->inq_empty()) {
        check_next_scene_level();
    } else {
        m_pending_levels.reset();
        if (!scenes.empty()) {
            run_alert_panel(scenes.size() == 1 ? "No levels found in this scene."
                                               : "No levels found in these scenes.",
                            "Scan Scenes");
        }
    }
}

// Walks through the pending levels until the user takes one or none is left. Levels with nothing
// to scan are passed over without a question. A null m_pending_levels means no run is under way,
// so the emptied set is destroyed and not kept.
bool FVApp_PBC::check_next_scene_level() {
    KRVString chosen;
    while (m_pending_levels && chosen.str().empty()) {
        if (m_pending_levels->inq_empty()) {
            m_pending_levels.reset();
            break;
        }
        // A copy, because the entry it comes from is removed at the end of the loop.
        const KRVFile level = *m_pending_levels->inq_first();
        const KRVFile file(level.inq_local_path(), false, true);
        const int unscanned = count_unscanned_drawings(file);
        if (unscanned > 0) {
            const int left = static_cast<int>(m_pending_levels->inq_size()) - 1;
            const KRVString message = FVNames::unscanned_message(
                unscanned, file.inq_string_value("Name"), file.inq_local_path(), left);
            if (run_alert_panel(message.c_str(), "Unscanned Drawings", "Scan Now", "Ignore") == 1) {
                chosen = file.inq_local_path();
            }
        }
        // Removed whether it was taken, ignored or already scanned, so no level is offered twice
        // in a run.
        m_pending_levels->remove(level);
    }
    if (chosen.str().empty()) {
        return false;
    }
    open_document_file(chosen);
    return true;
}

int FVApp_PBC::count_unscanned_drawings(const KRVFile& level) {
    auto refs = level.inq_reference_list_value("Drawings");
    if (!refs) {
        return 0;
    }
    // A list of its own, apart from m_drawings, made only to be counted and released again, so
    // that looking at a level leaves nothing of it held.
    std::unique_ptr<DrawingList> list = DrawingListUtils::get_drawings(refs.get(), false);
    const int count = DrawingListUtils::inq_number_of_unscanned_drawings(list.get());
    DrawingListUtils::release_drawings(list.get());
    return count;
}

std::size_t FVApp_PBC::inq_pending_scene_levels() const {
    return m_pending_levels ? m_pending_levels->inq_size() : 0;
}

void FVApp_PBC::set_selection(int start, int end) {
    const int size = m_drawings ? m_drawings->size() : 0;
    // Keeps 0 <= start <= end <= size. The end is clamped against the new start: in a list of 5, 4
    // to 2 becomes 4 to 4, and 3 to 9 becomes 3 to 5.
    m_sel_start = std::clamp(start, 0, size);
    m_sel_end = std::clamp(end, m_sel_start, size);
    browser_changed();
}

// Gives each scanned drawing of the selection the same pegging. Unscanned ones are counted and
// told in one alert after the loop, rather than one for each.
void FVApp_PBC::set_pegging(double value) {
    if (!m_drawings) {
        return;
    }
    set_selection(m_sel_start, m_sel_end);
    int skipped = 0;
    for (int pos = m_sel_start; pos < m_sel_end; ++pos) {
        if (DrawingListUtils::inq_process_status(m_drawings.get(), pos) < 0) {
            ++skipped;
            continue;
        }
        const int id = m_drawings->inq_id(pos);
        if (Drawing* drawing = DrawingProvider::lock(id)) {
            drawing->set_pegbar_position(value);
            DrawingProvider::unlock(id);
        }
    }
    if (skipped > 0) {
        const std::string message = "Couldn't set pegging on " + std::to_string(skipped) +
                                    " unscanned drawing" + (skipped > 1 ? "s" : "") + ".";
        run_alert_panel(message.c_str(), "Unscanned Drawings");
    }
}

// Puts only the paths of the drawings on the clipboard, in the order of the level; the drawings
// themselves are read at the paste.
bool FVApp_PBC::copy_drawings() {
    // Selected names are not drawings to copy.
    if (!m_drawings || !m_drawings->inq_is_editable() || !m_images_selected) {
        return false;
    }
    set_selection(m_sel_start, m_sel_end);
    KRVStringArray paths;
    for (int pos = m_sel_start; pos < m_sel_end; ++pos) {
        const Drawing* header = DrawingProvider::inq_header(m_drawings->inq_id(pos));
        if (header != nullptr && header->inq_file() != nullptr) {
            paths.add(header->inq_file()->inq_universal_path());
        }
    }
    if (paths.count() == 0) {
        return false;
    }
    const std::string payload = DrawingsPayload::make_drawings_payload(paths);
    KRVClipboard* clipboard = KRVClipboard::inq_copy_paste_clipboard();
    if (!clipboard->open()) {
        return false;
    }
    // The same type name is used by paste_drawings to find the payload; the two must stay alike.
    clipboard->declare_type("KRV Drawings");
    const bool inserted = clipboard->insert(payload.data(), payload.size());
    clipboard->close();
    return inserted;
}

// Puts copies of the drawings on the clipboard in at the selection, replacing what is selected.
// Replacing and naming are settled first, so leaving either question changes nothing in the level.
// A naming service is required, as every copy gets a new name.
bool FVApp_PBC::paste_drawings() {
    BrowserNamingService* naming = inq_current_name_creation_service();
    if (!m_drawings || !m_document || naming == nullptr) {
        return false;
    }
    set_selection(m_sel_start, m_sel_end);
    KRVClipboard* clipboard = KRVClipboard::inq_copy_paste_clipboard();
    KRVClipboard::Bytes bytes;
    if (!clipboard->open()) {
        return false;
    }
    const bool found = clipboard->extract_mem("KRV Drawings", bytes);
    // Closed before any panel comes up, whether or not the type was found, so other programs are
    // not kept from the clipboard.
    clipboard->close();
    if (!found) {
        return false;
    }
    KRVStringArray paths;
    KRVString why;
    if (!DrawingsPayload::parse_drawings_payload(bytes.data(), bytes.size(), &paths, &why)) {
        run_alert_panel(DrawingsPayload::refusal_text(), DrawingsPayload::refusal_title());
        return false;
    }
    const int c = paths.count();
    const int selected = m_sel_end - m_sel_start;
    if (selected > 0) {
        const std::string question = "Replace the " + std::to_string(selected) +
                                     " selected drawing" + plural(selected) + " with " +
                                     std::to_string(c) + " pasted drawing" + plural(c) + "?";
        if (run_alert_panel(question.c_str(), "Paste Drawings", "OK", "Cancel") != 1) {
            return false;
        }
    }
    const int size = m_drawings->size();
    // Which names stay decides what a new name may not repeat. With A to E and places 1 and 2
    // selected, A, D and E stay when names are selected, otherwise A, B and C.
    const KRVStringArray all = DrawingListUtils::names(m_drawings.get());
    // Selected names go with their drawings; otherwise the names stay in
    // their places and the last ones drop off with the replaced drawings.
    const KRVStringArray kept = m_names_selected ? names_outside(all, m_sel_start, m_sel_end)
                                                 : names_outside(all, size - selected, size);
    auto names = m_names_selected
                     ? ask_unique_names("New names for pasted drawings.", all, m_sel_start,
                                        m_sel_end, c, c, [&](int) { return kept; })
                     : ask_unique_names("New names at end of sequence.", all, size, size, c, c,
                                        [&](int) { return kept; });
    if (names->count() < c) {
        const std::string message = "Insufficient names supplied for pasting " + std::to_string(c) +
                                    " drawing" + plural(c) + ".";
        run_alert_panel(message.c_str(), "Paste Drawings");
        return false;
    }
    // Every question is answered: now the selection goes and the copies
    // come in. A selected drawing that is itself pasted keeps its folder.
    if (selected > 0) {
        // The paths to paste double as the list of folders to spare, since the copies are read
        // only after the selection has been deleted.
        std::vector<KRVString> keep;
        for (int i = 0; i < c; ++i) {
            keep.push_back(paths[i]);
        }
        delete_selected(keep);
    }
    const DrawingFunc* funcs = DrawingProvider::inq_drawing_funcs();
    const KRVString level = m_document->inq_string_value("Name");
    // delete_selected left the selection as a point where the first deleted drawing stood, so this
    // is right with or without a replacement.
    const int first = m_sel_start;
    int at = first;
    for (int i = 0; i < c; ++i) {
        auto* file = new KRVFile();
        file->set_universal_path(paths[i]);
        Drawing* copy = funcs != nullptr && funcs[2] != nullptr
                            ? funcs[2](file, DrawingProvider::inq_change_mngr())
                            : nullptr;
        if (copy == nullptr) {
            // No drawing took the file over, so it is deleted here. at stays put while i moves on,
            // and the name meant for this copy goes unused.
            delete file;
            continue;
        }
        const int old_size = m_drawings->size();
        const int id = DrawingListUtils::insert_drawing(
            m_drawings.get(), at, level + " " + (*names)[i], copy, *m_document);
        if (id < 0) {
            continue;
        }
        if (!m_names_selected && at < old_size) {
            // The copy came in with its new name at its own place, but here the old names keep
            // theirs. Names A, B, C with X put in at 1 read A, X, B, C, and the move makes them A,
            // B, C, X.
            DrawingListUtils::move_names(m_drawings.get(), at, old_size + 1, 1);
        }
        // A pasted drawing paints like the level's first drawing.
        if (m_drawings->size() > 1) {
            // A copy put in at 0 has pushed the first drawing to 1; otherwise that drawing is
            // still at 0. With a single drawing in the list there is nothing to copy from.
            const int source_id = m_drawings->inq_id(at == 0 ? 1 : 0);
            Drawing* pasted = DrawingProvider::lock(id);
            const Drawing* source = DrawingProvider::lock(source_id);
            if (pasted != nullptr && source != nullptr) {
                pasted->copy_colour_models_from(source);
            }
            if (source != nullptr) {
                DrawingProvider::unlock(source_id);
            }
            if (pasted != nullptr) {
                DrawingProvider::unlock(id);
            }
        }
        DrawPalListUtils::setup_paltemplates_used(id, DrawingProvider::inq_change_mngr(), nullptr,
                                                  nullptr, false);
        // Counts only copies that came in, so they stand in one unbroken run and the selection
        // ends just after it.
        ++at;
    }
    set_selection(at, at);
    m_changed = true;
    return true;
}

void FVApp_PBC::watch_current_drawing() {
    // A second call adds nothing. The watcher calls back into this object and the manager knows it
    // by a plain pointer, so it must be removed before either goes; the destructor and terminated
    // do that.
    if (!m_watcher) {
        m_watcher =
            std::make_unique<FVCurrDrawWatcher>([this](int id) { current_drawing_changed(id); });
        CurrDrawMngr::inq_sysmngr()->add_watcher(m_watcher.get());
    }
}

void FVApp_PBC::current_drawing_changed(int id) {
    auto* prefs = dynamic_cast<FVPrefs*>(inq_preferences());
    // The id -1 stands for no current drawing and saves nothing. The cast gives null for
    // preferences of another class, which counts as auto save being off.
    if (id != -1 && prefs != nullptr && prefs->inq_auto_save()) {
        save_document();
    }
}

bool FVApp_PBC::about_to_terminate() {
    // The base class is asked only once the document is closed; a cancelled question or a failed
    // save keeps the program running.
    return close_document("Quitting") && KRVApp::about_to_terminate();
}

void FVApp_PBC::terminated() {
    if (m_watcher) {
        CurrDrawMngr::inq_sysmngr()->remove_watcher(m_watcher.get());
        // Reset as well as removed, so that the destructor does not remove it a second time.
        m_watcher.reset();
    }
    if (!m_services_written) {
        // The flag goes up before the write, so a second call does not write again, even after a
        // write that failed.
        m_services_written = true;
        write_current_services();
    }
    KRVApp::terminated();
}
