#pragma once
// The frame of a drawing of the store in field units (its own placement);
// an empty rectangle for an id the store does not have.
#include "platform/krvlib/KRVRectangle.h"

KRVRectangle inq_ztfc_rect(int drawing_id);
