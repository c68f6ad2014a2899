#pragma once

#include "LogFixtures.h"
#include "TempDir.h"

#include <string>

namespace zentu::test {

// A log of three records (20m, 30m and 160m, with trailing bytes after them when asked) in a
// fresh folder, with the backup of an earlier run beside it: 500 bytes of 0xEE.
struct ConversionScene {
    explicit ConversionScene(const Bytes &trailing = {});

    // What a conversion leaves at the log's path: the whole records, corrected.
    Bytes corrected() const;

    TempDir dir;
    std::string log = dir.file("cq.log");
    std::string backup = log + ".old";
    Bytes original;
    Bytes oldBackup = Bytes(500, 0xEE);
};

} // namespace zentu::test
