#pragma once

#include "BandFrequencyTable.h"
#include "FileSystem.h"

#include <array>
#include <cstdint>
#include <string>

namespace zentu {

// What a conversion of a log would do, found by reading the log without changing anything.
struct LogCheck {
    struct Band {
        // Records labelled with the band whose frequency bytes differ from the band's edge.
        std::uint64_t toChange = 0;
        // Records labelled with the band that already hold its edge, byte for byte.
        std::uint64_t atEdge = 0;
    };

    std::uint64_t wholeRecords = 0;
    // Bytes after the last whole record; a conversion leaves them only in the backup.
    std::uint64_t trailingBytes = 0;
    // One entry per row of BandFrequencyTable, in the table's order.
    std::array<Band, BandFrequencyTable.size()> bands{};
    // Records whose label is in no row of the table; a conversion leaves them as they are.
    std::uint64_t otherLabels = 0;
};

// Reads the log at logPath, many records at a time, and counts what CorrectLogFile would change.
// Opens the log for reading only and writes nothing. Refuses the paths and files that
// CorrectLogFile refuses, with the same codes, except that no backup path has to fit; every
// failure raises EInOutError.
LogCheck checkLogFile(const std::string &logPath, FileSystem &fileSystem = systemFileSystem());

} // namespace zentu
