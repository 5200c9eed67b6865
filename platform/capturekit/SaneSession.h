#pragma once
// SaneSession: the SANE library kept started while an object of this class
// lives, and the scanners it finds.
//
// SANE is process-wide: the first session starts it and the last one to go
// stops it, so sessions may nest. SANE reads its configuration (which
// backends to load: dll.conf in $SANE_CONFIG_DIR or the system's folder)
// when it starts. Meant for the user-interface thread.

#include <vector>

#include "platform/krvlib/KRVString.h"

// One scanner SANE found.
struct ScanDeviceInfo {
    KRVString name;  // what SANE opens it by, such as "test:0"
    KRVString vendor;
    KRVString model;
    KRVString type;
    // "name (vendor model)", for lists shown to users.
    KRVString inq_description() const;
};

class SaneSession {
  public:
    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    // Whether SANE started; when not, inq_error says why.
    bool inq_is_open() const { return m_open; }
    const KRVString& inq_error() const { return m_error; }

    // The scanners SANE finds now, local and on the network. False, with the
    // reason, when SANE could not be asked.
    bool list_devices(std::vector<ScanDeviceInfo>& devices, KRVString& error) const;

  private:
    bool m_open = false;
    KRVString m_error;
};
