#pragma once

#include "TempDir.h"

#include <map>
#include <string>

namespace zentu::test {

// What an entry is, without following a link: its type, owner, group and mode, and its content
// (a regular file's bytes, in short; a link's target); "nothing" where there is none.
std::string describeEntry(const std::string &path);

// Every entry of a folder by name, described.
std::map<std::string, std::string> describeFolder(const TempDir &dir);

} // namespace zentu::test
