#include "EInOutError.h"

#include "IoErrorCode.h"

#include <utility>

namespace zentu {

namespace {

struct CodeMessage {
    int code;
    const char *message;
};

// The codes that have words of their own; every other code is "I/O error %d".
constexpr CodeMessage CodeMessages[] = {
    {IoErrorCode::FileNotFound, "File not found"},
    {IoErrorCode::InvalidFilename, "Invalid filename"},
    {IoErrorCode::TooManyOpenFiles, "Too many open files"},
    {IoErrorCode::AccessDenied, "File access denied"},
    {IoErrorCode::ReadBeyondEndOfFile, "Read beyond end of file"},
    {IoErrorCode::ShortWrite, "Disk full"},
    {IoErrorCode::InvalidNumericInput, "Invalid numeric input"},
};

// Null means the code has no row; hasOwnMessage reports that, and messageForCode falls back to the
// number.
const char *ownMessageOf(int code) {
    for (const CodeMessage &row : CodeMessages) {
        if (row.code == code)
            return row.message;
    }
    return nullptr;
}

} // namespace

EInOutError EInOutError::ofCode(int code, std::string systemWords) {
    return EInOutError(code, Words{messageForCode(code), {}, {}}, true, std::move(systemWords));
}

EInOutError EInOutError::inOwnWords(int code, const std::string &message, std::string systemWords) {
    return EInOutError(code, Words{message, {}, {}}, message == messageForCode(code),
                       std::move(systemWords));
}

EInOutError EInOutError::inOwnWords(int code, Words words, std::string systemWords) {
    return EInOutError(code, std::move(words), false, std::move(systemWords));
}

// The base class is initialised before the members, so what() is joined while words is still
// intact; only then is it moved from.
EInOutError::EInOutError(int code, Words words, bool messageOfCode, std::string systemDescription)
    : std::runtime_error(words.before + words.path + words.after), m_code(code),
      m_words(std::move(words)), m_messageOfCode(messageOfCode),
      m_systemDescription(std::move(systemDescription)) {}

EInOutError EInOutError::withLogNowAt(const std::string &path) const {
    EInOutError moved(*this);
    moved.m_logNowAt = path;
    return moved;
}

EInOutError EInOutError::concerning(const std::string &path) const {
    EInOutError concerned(*this);
    // The first file named wins, so an outer asFailureOf cannot replace the path an inner one
    // gave.
    if (concerned.m_concerns.empty())
        concerned.m_concerns = path;
    return concerned;
}

EInOutError EInOutError::withOlderBackupNowAt(const std::string &path) const {
    EInOutError moved(*this);
    moved.m_olderBackupNowAt = path;
    return moved;
}

EInOutError EInOutError::withLeftAt(const std::string &path) const {
    EInOutError left(*this);
    left.m_leftAt.push_back(path);
    return left;
}

EInOutError EInOutError::withSystemWordsNamingCause() const {
    EInOutError named(*this);
    named.m_systemWordsNameCause = true;
    return named;
}

bool EInOutError::hasOwnMessage(int code) {
    return ownMessageOf(code) != nullptr;
}

std::string EInOutError::messageForCode(int code) {
    if (const char *message = ownMessageOf(code))
        return message;
    return "I/O error " + std::to_string(code);
}

} // namespace zentu
