/*
 * Both operations return true at once and touch no state, so their order is irrelevant.
 */
#include "scan/tessary/SpliceDisEnableCallBack.h"

SpliceDisEnableCallBack::SpliceDisEnableCallBack() = default;

SpliceDisEnableCallBack::~SpliceDisEnableCallBack() = default;

bool SpliceDisEnableCallBack::disable() {
    return true;
}

bool SpliceDisEnableCallBack::enable() {
    return true;
}
