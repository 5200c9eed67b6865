/*
 * Gives a test its own directory and its own environment settings, both undone by destructors,
 * plus helpers that write, read and list files as plain strings. A folder that could not be made
 * leaves path() empty, and a failed read or listing yields an empty string.
 */
#include "platform/krvlib/tests/TempFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "celvan-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp needs a writable, zero-ended buffer, because it replaces the six X's in place.
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) {
        m_path = name.data();
    }
}

TempFolder::~TempFolder() {
    if (!m_path.empty()) {
        // The error code keeps a failed deletion from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
}

void write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string list_folder(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) {
        out += (out.empty() ? "" : " ") + n;
    }
    return out;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    // Copied before setenv runs, since that call may invalidate getenv's pointer.
    if (const char* old = getenv(name)) {
        m_had = true;
        m_old = old;
    }
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    // m_had tells a variable that was set but empty from one that was absent.
    if (m_had) {
        setenv(m_name.c_str(), m_old.c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}
