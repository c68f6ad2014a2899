/*
 * Splits free text into a folder and a name, asking the disk what exists. The text is first
 * reduced to one path, then checked for unfit characters, and only then split at its last
 * separator. Whatever fails a check leaves its member empty.
 */
#include "FileDialogSeed.h"

#include <QFileInfo>

namespace zentu {

namespace {

// Like a command line, every control character counts as a blank.
bool isBlank(QChar c) {
    return c.unicode() <= ' ';
}

bool isFolderSeparator(QChar c) {
#ifdef Q_OS_WIN
    // The colon counts too, so that "C:a.txt" splits into "C:" and "a.txt".
    return c == u'\\' || c == u'/' || c == u':';
#else
    return c == u'/';
#endif
}

bool holdsCharacterUnfitForADialog(const QString &text) {
    for (QChar c : text) {
        switch (c.unicode()) {
        case '<':
        case '>':
        case '"':
        case '[':
        case ']':
        case '|':
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

QString FileDialogSeed::firstCommandLineWord(const QString &text) {
    qsizetype at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    QString word;
    bool quoted = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        // A quote may open in the middle of a word: ab" c"d e gives "ab cd". One left open runs to
        // the end of the text.
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && isBlank(c))
            break;
        else
            word += c;
    }
    return word;
}

FileDialogSeed FileDialogSeed::fromText(const QString &text) {
    // The whole text is tried first, so that an existing file with blanks in its name needs no
    // quotes.
    const QString seed =
        !text.isEmpty() && QFileInfo(text).isFile() ? text : firstCommandLineWord(text);
    FileDialogSeed result;
    if (seed.isEmpty() || holdsCharacterUnfitForADialog(seed))
        return result;

    qsizetype nameStart = seed.size();
    // Stops just past the last separator, which stays with the folder: "/tmp/a.log" splits at 5.
    while (nameStart > 0 && !isFolderSeparator(seed[nameStart - 1]))
        --nameStart;
    const QString folder = seed.left(nameStart);
    const QString name = seed.mid(nameStart);
    // A folder that does not exist is dropped, while the name is still proposed.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        result.folder = folder;
    result.fileName = name;
    return result;
}

} // namespace zentu
