/*
 * Keeps the hooks as plain pointers in one function-local list, which registration, running and
 * deletion all share.
 */
#include "app/OrvaneInitController.h"

#include <algorithm>
#include <vector>

#include "app/OrvaneInitObject.h"

namespace {

std::vector<OrvaneInitObject*>& hooks() {
    static std::vector<OrvaneInitObject*> list;
    return list;
}

}  // namespace

void OrvaneInitController::add_initialiser(OrvaneInitObject* hook) {
    if (hook != nullptr) {
        hooks().push_back(hook);
    }
}

void OrvaneInitController::remove_initialiser(OrvaneInitObject* hook) {
    auto& list = hooks();
    list.erase(std::remove(list.begin(), list.end(), hook), list.end());
}

void OrvaneInitController::do_init() {
    // A hook may register another while it runs; that one runs too.
    for (std::size_t i = 0; i < hooks().size(); ++i) {
        hooks()[i]->init();
    }
}

int OrvaneInitController::inq_count() {
    return static_cast<int>(hooks().size());
}

void OrvaneInitController::clear() {
    // Taking the list away first leaves hooks() empty, so the remove_initialiser call in each
    // hook's destructor finds nothing and cannot erase from the vector being walked.
    std::vector<OrvaneInitObject*> list;
    list.swap(hooks());
    for (OrvaneInitObject* hook : list) {
        delete hook;
    }
}
