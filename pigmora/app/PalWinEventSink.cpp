#include "pigmora/app/PalWinEventSink.h"

PalWinEventSink::~PalWinEventSink() = default;
