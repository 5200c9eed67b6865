#pragma once
// Reporting program errors and log lines.
//
// Program errors (an internal inconsistency that the program survives) are
// written to the error text stream (cerrp, standard error) as the source file
// and line that found them, followed by the caller's text:
//
//     KRV_REPORT_ERROR() << "Program error.\n";
//
// writes "compositor/core/CNodeChannel, line 188: Program error.\n".

#include "platform/krvlib/KRVOStream.h"

// Writes "<source>, line <line>: " to the error text stream and returns that
// stream for the caller's text. The source is given as a path; the part of it
// that names the source tree and the file extension are left out. A null
// path writes "unknown source".
KRVOStream& report_error(const char* source_path, int line);

// report_error for the file and line where it is written.
#define KRV_REPORT_ERROR() report_error(__FILE__, __LINE__)

// A log line: formats like printf and writes the text to the error text
// stream. priority ranks how much it matters (1 the most); every priority is
// written.
void krv_syslog(int priority, const char* format, ...) __attribute__((format(printf, 2, 3)));
