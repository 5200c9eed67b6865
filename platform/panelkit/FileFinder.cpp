/*
 * Gives the finder its destructor, which adds no steps of its own.
 */
#include "platform/panelkit/FileFinder.h"

FileFinder::~FileFinder() = default;
