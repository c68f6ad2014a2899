#pragma once

#include <QString>

namespace zentu {

// The folder and file name that the text of the file-name field proposes to the open-file dialog.
// An empty member means the dialog keeps what it had at its previous use.
struct FileDialogSeed {
    QString folder;
    QString fileName;

    // A text that names an existing file is taken as it is; any other text is read like the
    // first word of a command line. The result proposes its folder (when that folder exists) and
    // its name (when not empty), unless it is empty or holds one of < > " [ ] |.
    static FileDialogSeed fromText(const QString &text);

    // The first word of a command line: leading blanks skipped, double quotes group words and are
    // dropped, the first blank outside quotes ends the word.
    static QString firstCommandLineWord(const QString &text);
};

} // namespace zentu
