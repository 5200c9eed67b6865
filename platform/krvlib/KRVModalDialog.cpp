/*
 * Holds the virtual destructor, the base part that derived dialogs run last.
 */
#include "platform/krvlib/KRVModalDialog.h"

KRVModalDialog::~KRVModalDialog() = default;
