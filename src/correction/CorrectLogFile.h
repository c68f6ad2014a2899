#pragma once

#include "FileSystem.h"

#include <cstddef>
#include <functional>
#include <string>

namespace zentu {

// Shows a text to the user and returns once the user has dismissed it.
using ShowMessage = std::function<void(const std::string &text)>;

// The longest log or backup path, in bytes of the 8-bit path.
inline constexpr std::size_t MaxPathLength = 259;

// Corrects the log at logPath: keeps it unchanged as logPath + ".old" (replacing an older
// backup) and writes every whole record, corrected, to a new file at logPath.
//
// Ends in one of three ways:
//  - success: the new log is on stable storage and "All right!" has been shown;
//  - copy failure: "Error!" has been shown;
//  - any other failure: EInOutError leaves the call.
// Whenever it does not succeed the log is back at logPath as it was, byte for byte; only when
// putting it back fails too does it stay at the backup path.
void CorrectLogFile(const std::string &logPath, const ShowMessage &showMessage,
                    FileSystem &fileSystem = systemFileSystem());

} // namespace zentu
