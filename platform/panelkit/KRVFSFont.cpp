/*
 * Defines only the destructor; measuring and drawing come from KRVFont.
 */
#include "platform/panelkit/KRVFSFont.h"

KRVFSFont::~KRVFSFont() = default;
