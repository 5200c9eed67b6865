/*
 * Swaps CELVAN_HOME for a scratch path while an object lives, then restores it, telling a variable
 * that was unset from one that was empty.
 */
#include "PrefsTestSupport.h"

#include <cstdlib>

#include "OrvaneTestSupport.h"

namespace orvanetest {

ScopedHome::ScopedHome(const std::string& name) : m_path(scratch_folder(name) + "/home") {
    if (const char* old = std::getenv("CELVAN_HOME")) {
        m_old = old;
        m_had_old = true;
    }
    setenv("CELVAN_HOME", m_path.c_str(), 1);
}

ScopedHome::~ScopedHome() {
    if (m_had_old) {
        setenv("CELVAN_HOME", m_old.c_str(), 1);
    } else {
        unsetenv("CELVAN_HOME");
    }
}

}  // namespace orvanetest
