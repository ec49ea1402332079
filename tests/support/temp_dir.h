// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace veldane {

// A fresh directory under the test's temporary directory, removed with everything in it when
// the object goes; the one helper of the tests for files on disk.
class CTempDir {
public:
    CTempDir()
    {
        std::string pattern = testing::TempDir() + "veldane-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed for " << pattern;
        }
        m_path = pattern;
    }
    ~CTempDir()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    // Writes `bytes` to a file `name` in the directory and returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const
    {
        const std::string path = Path(name);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(file.good()) << "cannot write " << path;
        return path;
    }

    // Writes `text` as UTF-16LE with its byte-order mark FF FE to a file `name` in the directory
    // and returns its path.
    std::string WriteUtf16(std::string_view name, std::u16string_view text) const
    {
        return Write(name, Utf16LeBytes(text));
    }

    // `text` as the bytes of a UTF-16LE file: the mark FF FE, then each unit low byte first.
    static std::string Utf16LeBytes(std::u16string_view text)
    {
        std::string bytes = "\xFF\xFE";
        for (const char16_t unit : text) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    }

    std::string Path(std::string_view name) const { return (m_path / name).string(); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

}  // namespace veldane
