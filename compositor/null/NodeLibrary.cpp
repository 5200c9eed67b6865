/*
 * Sets up the node classes from the initialiser of a function-local static, which C++ runs once
 * and makes concurrent callers wait for, so no lock is needed.
 */
#include "compositor/null/NodeLibrary.h"

#include "compositor/affine/CNodeAffineDLLInitialiser.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"
#include "compositor/null/CNodeNullDLLInitialiser.h"

void NodeLibrary::register_families() {
    static const bool done = [] {
        CNodeCatagory::init();
        static CNodeAffineDLLInitialiser affine_family;
        static CNodeImageDLLInitialiser image_family;
        static CNodeNullDLLInitialiser null_family;
        return true;
    }();
    (void)done;
}
