#pragma once

#include "File.h"

#include <string>

namespace zentu {

// A Win32 file handle with the File operations, each one system call with no buffering of its
// own.
class Win32File final : public File {
public:
    // Takes ownership of handle, a HANDLE from CreateFileA opened at path (kept as void * so
    // that users of this header need not include <windows.h>).
    Win32File(void *handle, std::string path);
    ~Win32File() override;

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    FileStamp stamp() override;
    void flush() override;
    void close() override;
    const std::string &path() const override { return m_path; }
    FileIdentity identity() override;
    FileAttributes attributes() override;
    void setAttributes(const FileAttributes &attributes) override;
    void moveTo(const std::string &path) override;
    void linkTo(const std::string &path) override;
    ExclusiveAccess beginExclusive() override;
    bool endExclusive() override;

    // The identity of an open handle.
    static FileIdentity identityOf(void *handle);

private:
    void *m_handle;
    std::string m_path;
};

} // namespace zentu
