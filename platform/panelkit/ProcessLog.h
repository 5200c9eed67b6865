#pragma once
// The log of a program this program starts (KRVApp_PBC::start_process): what
// the started program prints goes there rather than to this program's
// terminal.

#include "platform/krvlib/KRVString.h"

// "<name>.log" in the scratch folder (inq_krv_scratch_directory), name being
// the last component of program ("process" when it has none).
KRVString inq_process_log_path(const KRVString& program);
