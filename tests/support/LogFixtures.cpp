/*
 * Builds logs in memory, moves them to and from disk and reads or patches single frequency fields
 * in them. Records are laid end to end, so a field is found from the record's index alone. The
 * expected logs are made by patching bytes from the band table into the same log that serves as
 * input.
 */
#include "LogFixtures.h"

#include "LittleEndian.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace zentu::test {

LogRecord makeRecord(std::string_view label, double frequency, std::uint8_t seed) {
    LogRecord record{};
    // Fills the whole record first; the label and frequency then overwrite their own places, so
    // the order matters. With seed 1 the bytes start 2, 9, 16 and wrap at 256.
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(seed + 7 * i + 1);
    // The label's length is not checked, so it must fit its field. Bytes of the field after a
    // shorter label keep the fill pattern.
    record[BandLabelOffset] = static_cast<std::uint8_t>(label.size());
    for (std::size_t i = 0; i < label.size(); ++i)
        record[BandLabelOffset + 1 + i] = static_cast<std::uint8_t>(label[i]);
    storeFloat64LE(record.data() + FrequencyOffset, frequency);
    return record;
}

Bytes makeLog(const std::vector<LogRecord> &records, const Bytes &trailing) {
    Bytes log;
    for (const LogRecord &record : records)
        log.insert(log.end(), record.begin(), record.end());
    log.insert(log.end(), trailing.begin(), trailing.end());
    return log;
}

Bytes readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // In one piece: byte by byte, a log of megabytes takes a second in a build without
    // optimisation.
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    // The file was opened at its end so that tellg gave its size; reading has to start from the
    // front again.
    in.seekg(0);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that became shorter since its size was taken ends the read early, which sets the fail
    // state.
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

void writeFile(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

double frequencyAt(const Bytes &log, std::size_t index) {
    const std::size_t at = index * LogRecordSize + FrequencyOffset;
    // Only the length of the log is checked: trailing bytes long enough to hold the field would be
    // read as a record.
    if (at + FrequencySize > log.size())
        throw std::out_of_range("no such record");
    return loadFloat64LE(log.data() + at);
}

// The reference points into the constant table, so it stays valid for the whole run.
const FrequencyBytes &edgeBytesOf(std::string_view label) {
    for (const BandEdge &edge : BandEdges) {
        if (edge.label == label)
            return edge.bytes;
    }
    throw std::invalid_argument("no band " + std::string(label));
}

void setFrequencyBytes(Bytes &log, std::size_t index, const FrequencyBytes &bytes) {
    const std::size_t at = index * LogRecordSize + FrequencyOffset;
    if (at + FrequencySize > log.size())
        throw std::out_of_range("no such record");
    std::copy(bytes.begin(), bytes.end(), log.begin() + static_cast<std::ptrdiff_t>(at));
}

Bytes twoRecordLog() {
    // The frequencies lie 250000 and 10000 above the band edges, 14000000 and 7000000, so a
    // correction must change both.
    return makeLog({makeRecord("20m", 14250000.0, 1), makeRecord("40m", 7010000.0, 2)});
}

Bytes correctedTwoRecordLog() {
    Bytes log = twoRecordLog();
    setFrequencyBytes(log, 0, edgeBytesOf("20m"));
    setFrequencyBytes(log, 1, edgeBytesOf("40m"));
    return log;
}

} // namespace zentu::test
