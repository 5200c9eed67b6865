#pragma once
// XSUIFactory: makes the exposure-sheet displays and column inspectors by
// the model object's class name, so the window never names a display class.
//
// Each kind (sub-column displays, cell displays, node inspectors) has its
// own table from class name to creator. A lookup takes the creator
// registered under the name; a name without one is looked up again under
// its registered base class name (the class registry's descriptors), one
// base at a time, so a model subclass without a display of its own is
// shown by its base's display. A name with no descriptor, or a chain that
// ends at a root class without a creator, gives null: the caller then shows
// nothing. A registered name always wins over its bases.
//
// The factory is made on first use and kept for the run; it keeps the
// creators it is given and owns nothing it hands out.

#include <map>
#include <string>

#include "platform/krvlib/KRVString.h"

class BaseCell;
class BaseDisplayCell;
class ColumnSubInspector;
class DisplayColumn;
class DisplaySubColumn;
class SubColumn;
class XSUIBaseDisplayCellCreator;
class XSUISubColumnCreator;
class XSUIXSNodeInspectorCreator;

class XSUIFactory {
  public:
    XSUIFactory(const XSUIFactory&) = delete;
    XSUIFactory& operator=(const XSUIFactory&) = delete;

    // Enters creator under class_name in the table of its kind. A second
    // registration of the same name replaces the first (the first creator
    // stays alive, unused).
    static void add_creator(XSUISubColumnCreator* creator, const KRVString& class_name);
    static void add_creator(XSUIBaseDisplayCellCreator* creator, const KRVString& class_name);
    static void add_creator(XSUIXSNodeInspectorCreator* creator, const KRVString& class_name);

    // A new display for sub_column inside container (the sheet's creator
    // ignores the container); null when no creator serves the name.
    static DisplaySubColumn* create_sub_column(const KRVString& class_name, SubColumn* sub_column,
                                               DisplayColumn* container);
    // A new display of cell at row (the display sub-column may be null).
    static BaseDisplayCell* create_cell(const KRVString& class_name, BaseCell* cell,
                                        DisplaySubColumn* display, int row);
    // The shared inspector for a node class; null when none serves it.
    static ColumnSubInspector* get_inspector(const KRVString& class_name);

  private:
    XSUIFactory() = default;
    static XSUIFactory* inq_factory();

    // The creator that serves class_name in table, walking up the
    // registered bases; null when there is none.
    template <typename Creator>
    static Creator* find(const std::map<std::string, Creator*>& table, const KRVString& class_name);

    std::map<std::string, XSUISubColumnCreator*> m_sub_column_creators;
    std::map<std::string, XSUIBaseDisplayCellCreator*> m_cell_creators;
    std::map<std::string, XSUIXSNodeInspectorCreator*> m_inspector_creators;
};
