#pragma once
// MacroLibrary: the macros the node panel offers. A macro is a scene folder
// (".scene") lying directly in one of the folders named, one a line, by the
// "macro_paths" file of the user settings folder (else of the common
// folder). Each such folder becomes a tab of the node panel, named by its
// last path component. The list is read once, when the library is made.
//
// A missing "macro_paths" leaves the library empty; a line naming a missing
// or unreadable folder gives that folder no macros, and the others are
// still searched.

#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class CNode;
class CNodeGraph;
class KRVScene;
class SceneGraphContext;

class MacroLibrary {
  public:
    // Makes a new library, the process-wide one from now on, and loads it
    // (telling the console which "macro_paths" it read).
    static MacroLibrary* create();
    // The process-wide library; null before create.
    static MacroLibrary* inq_library();

    int inq_folder_count() const { return static_cast<int>(m_names.size()); }
    const KRVString& inq_folder_name(int i) const { return m_names.at(static_cast<size_t>(i)); }
    const std::vector<KRVString>& inq_folder_macros(int i) const {
        return m_macros.at(static_cast<size_t>(i));
    }

    // Appends to list the scene folders in folder (and, when depth is 0 or
    // more, in its sub-folders, down to depth 20: deeper searches stop with
    // a syslog line, so a link cycle ends). Files are ignored; an
    // unreadable folder adds nothing. Entries go in name order.
    static void search(const KRVString& folder, int depth, std::vector<KRVString>& list);

    // Pastes macro_scene's graph (and its notes columns) into the graph at
    // point and makes the pasted nodes macro's members. When the macro's
    // last key lies beyond the scene's end the user is asked first
    // ("Cancel" inserts nothing, "OK" lengthens the scene in the same
    // step). Closes no step: the caller closes "Add Macro". False when
    // nothing was inserted.
    bool insert_macro(KRVScene* macro_scene, CNode* macro, const Vector2& point, CNodeGraph* graph,
                      SceneGraphContext* context);

    // Takes every member out of node's macro (undoably, on the node's
    // graph; the caller closes the step) and answers the macro; null, with
    // nothing done, when the node lies in no macro.
    static CNode* break_macro(CNode* node);

  private:
    MacroLibrary() = default;
    void load();

    std::vector<KRVString> m_names;
    std::vector<std::vector<KRVString>> m_macros;
};
