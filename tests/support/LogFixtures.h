#pragma once

#include "LogRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace zentu::test {

using Bytes = std::vector<std::uint8_t>;

// A record labelled label (length byte and characters), with frequency in its frequency field
// and every opaque byte set from seed, so that records differ from each other.
LogRecord makeRecord(std::string_view label, double frequency, std::uint8_t seed = 0);

// The records one after another, with trailing bytes after them.
Bytes makeLog(const std::vector<LogRecord> &records, const Bytes &trailing = {});

Bytes readFile(const std::string &path);
void writeFile(const std::string &path, const Bytes &bytes);

// The frequency field of record index of a log.
double frequencyAt(const Bytes &log, std::size_t index);

} // namespace zentu::test
