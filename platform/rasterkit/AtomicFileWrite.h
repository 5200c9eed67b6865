#pragma once
// AtomicFileWrite: writes a file under a temporary name beside its final
// name and renames it into place only when everything was written.
//
// A failed or interrupted write therefore never leaves a half-written file
// under the final name, and an existing file of that name stays as it was
// until the new one is complete. The temporary file is removed when the
// write is abandoned (destroyed without a successful commit).

#include <cstdint>
#include <string>
#include <vector>

class AtomicFileWrite {
  public:
    // What went wrong; the writers report these as their failure types.
    enum Failure {
        k_none = 0,
        k_cannot_create = 1,  // the temporary file could not be made
        k_write_error = 2,    // writing or flushing failed (disk full, I/O error)
        k_cannot_rename = 3,  // the finished file could not be renamed into place
    };

    explicit AtomicFileWrite(std::string final_path);
    AtomicFileWrite(const AtomicFileWrite&) = delete;
    AtomicFileWrite& operator=(const AtomicFileWrite&) = delete;
    ~AtomicFileWrite();

    // Makes the temporary file (empty, in the final file's folder). Another
    // writer, such as an image library, may then write it by inq_temp_path.
    bool create();
    const std::string& inq_temp_path() const { return m_temp_path; }
    const std::string& inq_final_path() const { return m_final_path; }

    // Writes bytes as the whole content of the temporary file and flushes it
    // to disk. create() must have succeeded.
    bool write_all(const std::vector<std::uint8_t>& bytes);

    // Flushes the temporary file to disk and renames it to the final name.
    bool commit();

    Failure inq_failure() const { return m_failure; }
    const std::string& inq_error_msg() const { return m_message; }
    // Records a failure found by whoever wrote the temporary file.
    void set_failure(Failure f, const std::string& message);

  private:
    std::string m_final_path;
    std::string m_temp_path;
    bool m_committed = false;
    Failure m_failure = k_none;
    std::string m_message;
};
