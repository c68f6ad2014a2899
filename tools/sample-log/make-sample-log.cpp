// make-sample-log: writes a sample Zentu log (see SampleLog.h).
#include "SampleLog.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace {

constexpr const char *Usage =
    "Usage: make-sample-log [--records N] [--trailing N] [--size BYTES] [--corrected] PATH\n"
    "  --records N   N whole records (default 12)\n"
    "  --trailing N  N bytes after the last record (default 0)\n"
    "  --size BYTES  as many whole records as fit in BYTES, and the rest as trailing bytes\n"
    "  --corrected   write what a conversion of that log leaves at the log's path\n";

// strtoull alone would skip leading blanks and accept a sign, turning "-1" into a huge number, so
// the first character must be a digit. The check at the end rejects "12k". The value is
// overwritten even when the result is false.
bool number(const char *text, std::uint64_t &value) {
    char *end = nullptr;
    value = std::strtoull(text, &end, 10);
    return *text >= '0' && *text <= '9' && *end == '\0';
}

} // namespace

int main(int argc, char *argv[]) {
    std::uint64_t records = 12;
    std::uint64_t trailing = 0;
    bool corrected = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool takesValue =
            option == "--records" || option == "--trailing" || option == "--size";
        std::uint64_t value = 0;
        // The bounds test comes before the increment, so argv is not read past its last argument.
        // Stepping i here also keeps the value from being taken for the path.
        if (takesValue && (i + 1 >= argc || !number(argv[++i], value))) {
            std::cerr << Usage;
            return 2;
        }
        if (option == "--records") {
            records = value;
        } else if (option == "--trailing") {
            trailing = value;
        } else if (option == "--size") {
            // 1000 bytes give 3 records (936 bytes) and 64 trailing bytes. This sets the same two
            // variables as --records and --trailing, so the later option wins.
            records = value / zentu::sample::RecordSize;
            trailing = value % zentu::sample::RecordSize;
        } else if (option == "--corrected") {
            // Trailing bytes given as well are then left out by writeSampleLog.
            corrected = true;
        } else if (path.empty() && !option.empty() && option[0] != '-') {
            // Only one path is accepted: a second one, an empty argument or an unknown option ends
            // in the usage text.
            path = option;
        } else {
            std::cerr << Usage;
            return 2;
        }
    }
    if (path.empty()) {
        std::cerr << Usage;
        return 2;
    }
    // A file that cannot be written exits with 1, wrong usage with 2, so scripts can tell them
    // apart.
    try {
        zentu::sample::writeSampleLog(path, records, trailing, corrected);
    } catch (const std::exception &error) {
        std::cerr << "make-sample-log: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
