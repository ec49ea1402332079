// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>

namespace veldane {

// A source of bytes that the text readers pull from, in chunks of their choosing.
class IByteSource {
public:
    // The outcome of one read: `size` bytes delivered (0 at the end of the data), or a failure
    // with its errno value in `error` (then `size` is 0).
    struct CChunk {
        std::size_t size = 0;
        int error = 0;
    };

    virtual ~IByteSource() = default;

    // Reads at most `capacity` bytes (capacity > 0) into `buffer`. May deliver fewer bytes than
    // asked for before the end of the data; only a result of 0 bytes without error is the end.
    virtual CChunk Read(std::byte* buffer, std::size_t capacity) = 0;

    // How many bytes the source expects to deliver in all, or -1 when it cannot tell. A hint for
    // reserving memory only: the data may turn out shorter or longer.
    virtual long long SizeHint() const { return -1; }
};

// Owns one open file descriptor and closes it when destroyed.
class CFileDescriptor {
public:
    CFileDescriptor() = default;
    explicit CFileDescriptor(int fd) noexcept : m_fd(fd) {}
    CFileDescriptor(CFileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CFileDescriptor& operator=(CFileDescriptor&& other) noexcept;
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    ~CFileDescriptor();

    int Get() const noexcept { return m_fd; }
    bool IsOpen() const noexcept { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The outcome of opening a file: an open descriptor, or the errno value of the failure.
struct [[nodiscard]] COpenResult {
    CFileDescriptor file;
    int error = 0;
    long long size = -1;  // the size of a regular file when it was opened; -1 for other files
};

// Opens the file at `path` (bytes, as the operating system takes them) for reading only. The
// file is neither created nor truncated. A folder is refused with EISDIR, although the system
// would open it.
COpenResult OpenForReading(const std::string& path);

// Reads an open file descriptor that it does not own. Interrupted reads are repeated, and a
// descriptor in non-blocking mode is waited on, so callers see only data, the end or an error.
class CFdByteSource final : public IByteSource {
public:
    explicit CFdByteSource(int fd) noexcept : m_fd(fd) {}
    // A descriptor at the start of a regular file of `size` bytes, as OpenForReading found it:
    // the size hint is then counted down as bytes are read instead of asked of the system.
    CFdByteSource(int fd, long long size) noexcept : m_fd(fd), m_knownSize(size) {}

    CChunk Read(std::byte* buffer, std::size_t capacity) override;
    // The size of a regular file from its current offset; -1 for pipes, terminals and devices,
    // and for a file of known size that turned out longer.
    long long SizeHint() const override;

private:
    int m_fd;
    long long m_knownSize = -1;
    long long m_bytesRead = 0;
};

}  // namespace veldane
