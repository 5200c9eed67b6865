#pragma once
// A fresh folder for one test, deleted with everything in it afterwards, and
// helpers to read and write small files in it.

#include <string>

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // path() joined with name.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

void write_text_file(const std::string& path, const std::string& text);
// The file's contents; empty when it cannot be read.
std::string read_text_file(const std::string& path);
// Names in a folder (sorted), "." and ".." left out.
std::string list_folder(const std::string& path);

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
  public:
    // A null value unsets the variable.
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};
