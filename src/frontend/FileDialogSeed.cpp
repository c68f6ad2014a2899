/*
 * Reduces the text to one seed path, either whole or as its first command-line word. The seed is
 * split after its last separator, and the folder test decides whether the two parts are proposed
 * apart or the seed stays in one piece. An empty or unfit seed leaves both members empty.
 */
#include "FileDialogSeed.h"

namespace zentu {

namespace {

// Like a command line, every control character counts as a blank.
bool isBlank(char c) {
    // Without the cast, bytes from 0x80 up would count as blanks where char is signed.
    return static_cast<unsigned char>(c) <= ' ';
}

bool holdsCharacterUnfitForADialog(const std::string &text) {
    return text.find_first_of("<>\"[]|") != std::string::npos;
}

} // namespace

std::string FileDialogSeed::firstCommandLineWord(const std::string &text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    std::string word;
    bool quoted = false;
    // Quotes may close inside a word: "C:\My Logs"\a.log gives C:\My Logs\a.log. An unclosed quote
    // runs to the end of the text.
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && isBlank(c))
            break;
        else
            word += c;
    }
    return word;
}

std::size_t FileDialogSeed::nameStart(const std::string &path, PathStyle style) {
    const char *separators = style == PathStyle::Windows ? "\\/:" : "/";
    const std::size_t last = path.find_last_of(separators);
    return last == std::string::npos ? 0 : last + 1;
}

FileDialogSeed FileDialogSeed::fromText(const std::string &text, const PathTests &tests,
                                        PathStyle style) {
    // The whole text is tried first because an existing file's name may hold blanks.
    const std::string seed =
        !text.empty() && tests.isFile(text) ? text : firstCommandLineWord(text);
    FileDialogSeed result;
    if (seed.empty() || holdsCharacterUnfitForADialog(seed))
        return result;

    const std::size_t start = nameStart(seed, style);
    const std::string folder = seed.substr(0, start);
    const std::string name = seed.substr(start);
    const bool folderExists = !folder.empty() && tests.isFolder(folder);
    if (folderExists)
        result.folder = folder;
    if (!name.empty())
        result.fileName = folderExists ? name : seed;
    return result;
}

} // namespace zentu
