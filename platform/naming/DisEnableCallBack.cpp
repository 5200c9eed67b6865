/*
 * Lets requests run with no windows touched, as both defaults just answer true.
 */
#include "platform/naming/DisEnableCallBack.h"

DisEnableCallBack::~DisEnableCallBack() = default;

bool DisEnableCallBack::disable() {
    return true;
}

bool DisEnableCallBack::enable() {
    return true;
}
