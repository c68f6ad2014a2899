#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zentu::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    // The path of name inside the folder, as the 8-bit string the file layer takes.
    std::string file(const std::string &name) const;
    // The names of the entries in the folder itself, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path m_path;
};

// The names of the entries in folder itself, sorted.
std::vector<std::string> namesIn(const std::filesystem::path &folder);

} // namespace zentu::test
