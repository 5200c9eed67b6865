/*
 * Defines the destructor; leaving the window's tabs is the base's work.
 */
#include "platform/panelkit/DataInspector_qt.h"

DataInspector::~DataInspector() = default;
