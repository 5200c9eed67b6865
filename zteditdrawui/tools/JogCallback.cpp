/*
 * Defines the virtual destructor through which implementations can be deleted by base pointer.
 */
#include "zteditdrawui/tools/JogCallback.h"

JogCallback::~JogCallback() = default;
