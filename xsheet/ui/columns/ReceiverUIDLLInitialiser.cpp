/*
 * Makes the factory answer for receiver columns with the one shared inspector, so repeated create
 * calls return the same object.
 */
#include "xsheet/ui/columns/ReceiverUIDLLInitialiser.h"

#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSUIXSNodeInspectorCreator.h"
#include "xsheet/ui/columns/ReceiverColumnSubInspector_qt.h"

namespace {

class ReceiverInspectorCreator : public XSUIXSNodeInspectorCreator {
  public:
    ColumnSubInspector* create() override { return ReceiverColumnSubInspector::inq_inspector(); }
};

}  // namespace

ReceiverUIDLLInitialiser::ReceiverUIDLLInitialiser() {
    // A function-local static is initialised once, even with several threads, so later
    // initialisers add no second creator.
    static const bool registered = [] {
        XSUIFactory::add_creator(new ReceiverInspectorCreator(), "CNodeUniversalReceiver");
        return true;
    }();
    (void)registered;
}
