/*
 * Anchors the abstract area type by defining its virtual destructor here.
 */
#include "platform/krvlib/ChangeUnion.h"

ChangeUnion::~ChangeUnion() = default;
