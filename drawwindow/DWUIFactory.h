#pragma once
// DWUIFactory: the process-wide table from a node class name to the
// creator of its drawing-window editor. A node class without an entry of
// its own gets the editor of its nearest registered base class (through the
// class registry's base names); a class with no registered base gets none.
// Made on first use, kept to the end of the process; the creators it holds
// are never deleted.

#include <map>
#include <string>

#include "platform/krvlib/KRVString.h"

class DWFrameEditor;
class DWNode;
class DWNodeEditor;
class DWUINodeEditorCreator;

class DWUIFactory {
  public:
    // Enters the creator under the class name (the factory owns it). A
    // later creator under a name already entered does not replace the
    // first: the first entry keeps answering, as a dictionary lookup finds
    // the first entry under a key.
    static void add_creator(DWUINodeEditorCreator* creator, const KRVString& class_name);
    // A new editor for the node from the creator of class_name or of its
    // nearest registered base class; null when there is none. The lookup
    // climbs at most as many bases as the class registry holds classes, so
    // a cycle of base names cannot hang it.
    static DWNodeEditor* create_node_editor(const KRVString& class_name,
                                            DWFrameEditor* frame_editor, DWNode* node);
    // The creator that create_node_editor would use; null when none.
    static DWUINodeEditorCreator* find_creator(const KRVString& class_name);
    // How many creators were entered under exactly this class name.
    static int inq_creator_count(const KRVString& class_name);

  private:
    static DWUIFactory* inq_factory();

    std::multimap<std::string, DWUINodeEditorCreator*> m_creators;
};
