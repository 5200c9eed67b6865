#include "drawwindow/DWUIDLLInitialiser.h"

DWUIDLLInitialiser::DWUIDLLInitialiser() = default;
