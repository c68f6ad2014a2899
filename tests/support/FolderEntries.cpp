/*
 * Turns folder entries into short strings, which a test can take before and after an operation and
 * compare. Each name is looked up with lstat, and a link's target or a digest of a regular file's
 * bytes is added, so a change in any of these shows as a change of text.
 */
#include "FolderEntries.h"

#include "LogFixtures.h"

#include <cstdint>
#include <filesystem>
#include <sys/stat.h>

namespace zentu::test {

namespace {

// A file's bytes as a short text: their count and an FNV-1a hash of them.
std::string digestOf(const Bytes &bytes) {
    std::uint64_t hash = 14695981039346656037u;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211u;
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(hash);
}

} // namespace

std::string describeEntry(const std::string &path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "nothing";
    // The numbers are decimal, so a mode of 0644 reads as 420.
    std::string text = "type " + std::to_string(st.st_mode & S_IFMT) + " owner " +
                       std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " mode " +
                       std::to_string(st.st_mode & 07777);
    if (S_ISLNK(st.st_mode))
        text += " to " + std::filesystem::read_symlink(path).string();
    // Other types are not opened: opening a FIFO for reading could block until a writer comes.
    if (S_ISREG(st.st_mode))
        text += " content " + digestOf(readFile(path));
    return text;
}

std::map<std::string, std::string> describeFolder(const TempDir &dir) {
    std::map<std::string, std::string> entries;
    for (const std::string &name : dir.names())
        entries[name] = describeEntry(dir.file(name));
    return entries;
}

} // namespace zentu::test
