#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace zentu {

// The failure of a file operation, as data: a code (see IoErrorCode.h), the message the code
// stands for or words of the failure's own, the system's own words for it, the file it concerns
// when that is not the log, and where the log and the older backup are when they could not be put
// back. Front ends format their text from these (FailureReportText);
// what() is the message alone, without the final period.
class EInOutError : public std::runtime_error {
public:
    // Words of a failure's own that name a path: shown as before, the path, after, so that a
    // front end may show the path its own way (quoted, say).
    struct Words {
        std::string before;
        std::string path;
        std::string after;
    };

    // The failure with the message its code stands for; systemWords are the system's own words
    // for it, where it has any (the code's message stays the one a user of the window sees).
    static EInOutError ofCode(int code, std::string systemWords = {});
    // A failure told in words of its own (the code's message, when message is that).
    static EInOutError inOwnWords(int code, const std::string &message,
                                  std::string systemWords = {});
    // A failure told in words of its own that name a path.
    static EInOutError inOwnWords(int code, Words words, std::string systemWords = {});

    int code() const noexcept { return m_code; }
    // The code's message, or the failure's own words, with the path they name in it.
    std::string message() const { return m_words.before + m_words.path + m_words.after; }
    const Words &words() const noexcept { return m_words; }
    // True when the message is the code's from the table, not words of the failure's own.
    bool hasMessageOfCode() const noexcept { return m_messageOfCode; }
    const std::string &systemDescription() const noexcept { return m_systemDescription; }
    // True when the system's words name a cause that the code's own message hides ("File access
    // denied" for a read-only file system), so that a front end that shows them does so even
    // after a message of the table.
    bool systemWordsNameCause() const noexcept { return m_systemWordsNameCause; }
    // Where the log is when the failure left it away from its path; empty when it is where it
    // was (or the failure never moved it).
    const std::string &logNowAt() const noexcept { return m_logNowAt; }

    // The file the failure concerns when it is not the log (its backup, its folder); empty for
    // the log itself.
    const std::string &concerns() const noexcept { return m_concerns; }
    // Where the older backup is when the failure left it away from the backup path; empty when it
    // is there (or there was none).
    const std::string &olderBackupNowAt() const noexcept { return m_olderBackupNowAt; }

    // The same failure, which left the log at path.
    EInOutError withLogNowAt(const std::string &path) const;
    // The same failure, of the file at path rather than of the log; a failure that already names
    // the file it concerns keeps it.
    EInOutError concerning(const std::string &path) const;
    // The same failure, which left the older backup at path.
    EInOutError withOlderBackupNowAt(const std::string &path) const;
    // Temporary names the failure left that could not go (a second name of the log, another
    // program's file at a name of the conversion's), in the order they were added.
    const std::vector<std::string> &leftAt() const noexcept { return m_leftAt; }
    // The same failure, which also left the temporary name path.
    EInOutError withLeftAt(const std::string &path) const;
    // The same failure, whose system words name its cause (see systemWordsNameCause).
    EInOutError withSystemWordsNamingCause() const;

    // The message the code stands for: the table's own words, or "I/O error %d".
    static std::string messageForCode(int code);
    // True when the table has a message of its own for the code, not the bare "I/O error %d".
    static bool hasOwnMessage(int code);

private:
    EInOutError(int code, Words words, bool messageOfCode, std::string systemDescription);

    int m_code;
    Words m_words;
    bool m_messageOfCode;
    std::string m_systemDescription;
    std::string m_logNowAt;
    std::string m_concerns;
    std::string m_olderBackupNowAt;
    std::vector<std::string> m_leftAt;
    bool m_systemWordsNameCause = false;
};

// Runs call; an EInOutError it raises is raised again as a failure of the file at path (see
// EInOutError::concerning).
template <typename Call>
auto asFailureOf(const std::string &path, Call call) -> decltype(call()) {
    try {
        return call();
    } catch (const EInOutError &error) {
        throw error.concerning(path);
    }
}

} // namespace zentu
