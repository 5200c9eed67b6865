/*
 * Finds macro scenes on disk and pastes them into node graphs. create makes the process-wide
 * library, and load fills two parallel lists from the search-path file, using search to gather
 * each folder's scenes. Insertion does not use those lists: it takes a loaded scene, lengthens the
 * sheet if the user agrees, pastes through the shared clipboard and pasteboard, then makes the
 * pasted nodes members of the macro. Breaking a macro uses the same event type the other way
 * round.
 */
#include "compositor/ui/MacroLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/OrvaneApp_PBC.h"
#include "app/UIKRVScene.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/null/CNodeUniversalMacro.h"
#include "compositor/ui/AddToMacroEvt.h"
#include "compositor/ui/SceneGraphPasteboard.h"
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/ChangeLengthEvt.h"
#include "xsheet/ui/XSheetClipboard.h"

namespace {

constexpr int deepest_search = 20;

// Owns the library. A second create deletes the one held here, so pointers to the former library
// must not be kept across it.
std::unique_ptr<MacroLibrary>& library_slot() {
    static std::unique_ptr<MacroLibrary> library;
    return library;
}

bool exists(const KRVString& path) {
    std::error_code ec;
    return std::filesystem::exists(path.c_str(), ec);
}

// Prefers the graph's own sheet, which is also where insert_macro puts its length change when the
// graph has one.
void record(CNodeGraph* graph, ChangeEvt* event) {
    if (XSheet* sheet = graph->inq_xsheet()) {
        sheet->add_change_event(event);
    } else {
        graph->add_change_event(event);
    }
}

}  // namespace

MacroLibrary* MacroLibrary::create() {
    library_slot().reset(new MacroLibrary());
    library_slot()->load();
    return library_slot().get();
}

MacroLibrary* MacroLibrary::inq_library() {
    return library_slot().get();
}

void MacroLibrary::load() {
    KRVString file = get_user_krv_directory();
    file.append_path("macro_paths");
    // The user's file replaces the common one whole; the two are never merged.
    if (!exists(file)) {
        file = inq_krv_directory();
        file.append_path("macro_paths");
        if (!exists(file)) {
            return;
        }
    }
    coutp << "Macro search paths taken from '" << file.c_str() << "'\n";
    std::ifstream in(file.c_str());
    std::string line;
    while (std::getline(in, line)) {
        KRVString folder(line.c_str());
        folder.strip_whitespace();
        if (folder.is_null()) {
            continue;
        }
        // Names and macro lists must grow together, because callers pair them by index; a folder
        // without macros still gets an empty list. Depth -1 keeps the search out of sub-folders.
        m_names.push_back(folder.get_file());
        m_macros.emplace_back();
        search(folder, -1, m_macros.back());
    }
}

void MacroLibrary::search(const KRVString& folder, int depth, std::vector<KRVString>& list) {
    if (depth >= deepest_search) {
        krv_syslog(1, "Depth exceed searching for macros (%s).\n", folder.c_str());
        return;
    }
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.c_str(), ec);
    if (ec) {
        return;
    }
    // Directory iteration has no fixed order, so the paths are gathered and sorted before they are
    // used.
    std::vector<std::filesystem::path> entries;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    for (const std::filesystem::path& entry : entries) {
        std::error_code dir_ec;
        if (!std::filesystem::is_directory(entry, dir_ec)) {
            continue;
        }
        // A scene folder counts as one macro and is not entered itself, whatever the depth.
        if (entry.extension() == ".scene") {
            list.emplace_back(entry.string().c_str());
        } else if (depth >= 0) {
            search(KRVString(entry.string().c_str()), depth + 1, list);
        }
    }
}

bool MacroLibrary::insert_macro(KRVScene* macro_scene, CNode* macro, const Vector2& point,
                                CNodeGraph* graph, SceneGraphContext* context) {
    if (macro_scene == nullptr || graph == nullptr) {
        return false;
    }
    XSheet* sheet = graph->inq_xsheet();
    if (sheet == nullptr) {
        if (OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app()) {
            sheet = app->inq_current_xsheet();
        }
    }
    if (sheet != nullptr && macro_scene->inq_xsheet() != nullptr) {
        int first = 1;
        int last = 1;
        macro_scene->inq_xsheet()->inq_key_range(&first, &last);
        // With a scene of 100 frames and a last key at 120 the user is asked, and OK sets the
        // length to 120 if the sheet allows it; a last key at 100 asks nothing. This runs before
        // the paste so that Cancel leaves the graph untouched.
        if (sheet->inq_scene_length() < last) {
            if (ui_run_alert_panel("Macro longer than scene. Continuing will extend scene length "
                                   "to include last key frame in Macro.",
                                   "Warning", "OK", "Cancel") != 1) {
                return false;
            }
            if (sheet->can_set_length(last)) {
                auto* event = new ChangeLengthEvt(sheet, last);
                sheet->add_change_event(event);
                event->toggle();
            }
        }
    }
    XSheetClipboard* clipboard = XSheetClipboard::inq_clipboard();
    clipboard->copy_scene(macro_scene);
    SceneGraphPasteboard* pasteboard = SceneGraphPasteboard::inq_pasteboard();
    pasteboard->set_paste_point(point);
    clipboard->paste_scene_into(graph, context, false);
    std::vector<CNode*> pasted;
    for (CNode* node : pasteboard->inq_pasted()) {
        if (node != nullptr) {
            pasted.push_back(node);
        }
    }
    if (macro != nullptr && !pasted.empty()) {
        auto* event = new AddToMacroEvt(macro, pasted, true);
        record(graph, event);
        event->toggle();
    }
    return true;
}

CNode* MacroLibrary::break_macro(CNode* node) {
    CNode* macro = node != nullptr ? node->inq_macro() : nullptr;
    auto* universal = dynamic_cast<CNodeUniversalMacro*>(macro);
    // A macro of another kind is still returned with nothing taken out, so a non-null result does
    // not prove a change.
    if (universal == nullptr || node->inq_graph() == nullptr) {
        return macro;
    }
    // Copied first, so the event does not work from the macro's own list while members leave it.
    std::vector<CNode*> members;
    if (const KRVLinkedList* list = universal->inq_constituent_nodes()) {
        for (KRVObject* o : *list) {
            members.push_back(static_cast<CNode*>(o));
        }
    }
    auto* event = new AddToMacroEvt(macro, members, false);
    event->toggle();
    record(node->inq_graph(), event);
    return macro;
}
