// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/byte_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace veldane {

// Opens files through POSIX calls, gives each descriptor a single owner and reads it as a byte
// source. OpenForReading hands back the descriptor with the size found at opening; the caller
// keeps that owner alive while a CFdByteSource reads through the bare number. Failures travel as
// errno values, not exceptions. Move assignment closes the descriptor held before and empties the
// other object, so no descriptor is closed twice.
CFileDescriptor& CFileDescriptor::operator=(CFileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

CFileDescriptor::~CFileDescriptor()
{
    // Nothing was written through the descriptor, so a failing close loses no data.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

COpenResult OpenForReading(const std::string& path)
{
    COpenResult result;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    // Owned from here on, so the early returns below close it.
    CFileDescriptor file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        result.error = errno;
        return result;
    }
    if (S_ISDIR(status.st_mode)) {
        result.error = EISDIR;
        return result;
    }
    if (S_ISREG(status.st_mode)) result.size = static_cast<long long>(status.st_size);
    result.file = std::move(file);
    return result;
}

IByteSource::CChunk CFdByteSource::Read(std::byte* buffer, std::size_t capacity)
{
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, capacity);
        if (count >= 0) {
            m_bytesRead += count;
            return {static_cast<std::size_t>(count), 0};
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd wait{m_fd, POLLIN, 0};
            // A wait that ends without failure only leads back to read, which then reports the
            // data, the end or the error.
            if (::poll(&wait, 1, -1) >= 0 || errno == EINTR) {
                continue;
            }
        }
        return {0, errno};
    }
}

long long CFdByteSource::SizeHint() const
{
    // With 100 known bytes the hint is 60 after 40 were read, and -1 after 101.
    if (m_knownSize >= 0) return m_bytesRead <= m_knownSize ? m_knownSize - m_bytesRead : -1;
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    const off_t offset = ::lseek(m_fd, 0, SEEK_CUR);
    if (offset < 0 || offset > status.st_size) {
        return -1;
    }
    return static_cast<long long>(status.st_size - offset);
}

}  // namespace veldane
