/*
 * Stores the flag word of a sheet search exactly as given.
 */
#include "xsheet/model/XSheetFinderFlags.h"

XSheetFinderFlags::XSheetFinderFlags(int flags) : m_flags(flags) {}

XSheetFinderFlags::~XSheetFinderFlags() = default;
