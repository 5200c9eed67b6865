#pragma once
// Who is running the program, and the suite's random numbers.

#include "platform/krvlib/KRVString.h"

// The login name of the user running the program: the account's name, else
// $USER, else the numeric user id.
KRVString get_user_login_name();

// A pseudo-random unsigned number, uniform over 0 to 2^32 - 1; safe from any
// thread. The sequence is seeded from the system at start-up, or by
// krvsrandom.
unsigned int krvrandom();
// Restarts the sequence of krvrandom from a seed, so that a run can be repeated.
void krvsrandom(unsigned int seed);
