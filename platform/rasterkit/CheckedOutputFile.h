#pragma once
// CheckedOutputFile: a file written through a descriptor of its own, every
// write checked. The first failure (opening, a write, the close) is kept and
// stops further writes, and finishing checks that the file holds every byte
// written, so a file cut short by a full disk or a size limit never comes
// back as written. The encoders that write image files byte by byte use it.
//
// The path is opened for reading and writing, created or truncated, never
// through a link. Not thread-safe: one writer at a time.

#include <cstddef>
#include <cstdint>
#include <string>

class CheckedOutputFile {
  public:
    explicit CheckedOutputFile(const std::string& path);
    ~CheckedOutputFile();
    CheckedOutputFile(const CheckedOutputFile&) = delete;
    CheckedOutputFile& operator=(const CheckedOutputFile&) = delete;

    bool is_open() const { return m_fd >= 0; }
    // The errno of the first failure, 0 while there is none.
    int inq_error() const { return m_error; }
    // One past the furthest byte written.
    std::uint64_t inq_end() const { return m_end; }

    // Writes size bytes at offset; answers how many were written, all of
    // them unless a write failed (now or before).
    std::size_t write_at(const void* data, std::size_t size, std::uint64_t offset);
    // Reads back up to size bytes at offset; answers how many were read.
    std::size_t read_at(void* data, std::size_t size, std::uint64_t offset) const;

    // Closes the file. With check_length, a file that does not hold every
    // byte written fails with EIO, and inq_cut_short then says so and
    // inq_file_size what it holds. False when anything failed; inq_error
    // says what.
    bool finish(bool check_length = true);
    bool inq_cut_short() const { return m_cut_short; }
    std::uint64_t inq_file_size() const { return m_file_size; }

  private:
    int m_fd;
    int m_error;
    std::uint64_t m_end = 0;
    std::uint64_t m_file_size = 0;
    bool m_cut_short = false;
};
