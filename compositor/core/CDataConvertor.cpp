/*
 * Defines the virtual destructor that lets convertors be deleted through the base.
 */
#include "compositor/core/CDataConvertor.h"

CDataConvertor::~CDataConvertor() = default;
