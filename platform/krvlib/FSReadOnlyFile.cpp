#include "platform/krvlib/FSReadOnlyFile.h"

FSReadOnlyFile::FSReadOnlyFile(const KRVString& path) {
    if (!path.is_null()) {
        m_file = std::fopen(path.c_str(), "rb");
    }
}

FSReadOnlyFile::~FSReadOnlyFile() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

int FSReadOnlyFile::get_byte() {
    if (m_file == nullptr) {
        return -1;
    }
    int c = std::getc(m_file);
    return c == EOF ? -1 : c;
}
