#pragma once

#include "PathStyle.h"
#include "PathTests.h"

#include <string>

namespace zentu {

// The folder and file name that the text of the file-name field proposes to the open-file dialog.
// An empty member means the dialog keeps what it had at its previous use.
struct FileDialogSeed {
    std::string folder;
    std::string fileName;

    // A text that names an existing file is taken as it is; any other text is read like the
    // first word of a command line. Nothing is proposed when the result is empty or holds one of
    // < > " [ ] |. Otherwise its folder is proposed when that folder exists, with its name part
    // as the file name; when the folder does not exist, the whole seed is the file name, so that
    // the dialog, left in its previous folder, gives back the path as typed.
    static FileDialogSeed fromText(const std::string &text, const PathTests &tests,
                                   PathStyle style = NativePathStyle);

    // The first word of a command line: leading blanks skipped, double quotes group words and are
    // dropped, the first blank outside quotes ends the word.
    static std::string firstCommandLineWord(const std::string &text);

    // Where a path's name part begins: after its last folder separator.
    static std::size_t nameStart(const std::string &path, PathStyle style = NativePathStyle);
};

} // namespace zentu
