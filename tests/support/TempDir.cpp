/*
 * Creates a randomly named folder that the object owns until its destructor removes it, and lists
 * folder entries in a stable order.
 */
#include "TempDir.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <system_error>

namespace zentu::test {

TempDir::TempDir() {
    std::random_device entropy;
    std::mt19937_64 random(entropy());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("zentu-test-" + std::to_string(random()));
        // False means the name is already taken, so another is drawn; other errors throw.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::file(const std::string &name) const {
    return (m_path / name).string();
}

std::vector<std::string> TempDir::names() const {
    return namesIn(m_path);
}

std::vector<std::string> namesIn(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zentu::test
