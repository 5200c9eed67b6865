#include "xsheet/ui/columns/ReceiverUIDLLInitialiser.h"

ReceiverUIDLLInitialiser::ReceiverUIDLLInitialiser() = default;
