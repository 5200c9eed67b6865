/*
 * Ties a hook's place in the controller's list to its own lifetime.
 */
#include "app/OrvaneInitObject.h"

#include "app/OrvaneInitController.h"

OrvaneInitObject::OrvaneInitObject() {
    OrvaneInitController::add_initialiser(this);
}

OrvaneInitObject::~OrvaneInitObject() {
    OrvaneInitController::remove_initialiser(this);
}
