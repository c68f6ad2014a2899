#include "ProgramTitle.h"

#include "ApplicationTitle.h"

#include <QCoreApplication>

#include <cwchar>
#include <filesystem>
#include <system_error>

namespace zentu {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// The title rule on UTF-8 text: a character's length follows from its first byte.
std::size_t utf8FirstCharacterLength(std::string_view text) {
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text.front());
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

std::string utf8LowerCase(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toLower()
        .toUtf8()
        .toStdString();
}

const CharacterCase Utf8Case{utf8FirstCharacterLength, utf8LowerCase};

} // namespace

QString localFileNameText(const std::string &bytes) {
    QString text;
    std::mbstate_t state{};
    std::size_t at = 0;
    while (at < bytes.size()) {
        wchar_t character = 0;
        const std::size_t length =
            std::mbrtowc(&character, bytes.data() + at, bytes.size() - at, &state);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            // Not a character of the locale, or one cut off: that byte stands for itself no more.
            const char32_t replacement = ReplacementCharacter;
            text += QString::fromUcs4(&replacement, 1);
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        // A NUL byte is a character of its own (mbrtowc counts it as none).
        const auto code = static_cast<char32_t>(character);
        text += QString::fromUcs4(&code, 1);
        at += length == 0 ? 1 : length;
    }
    return text;
}

QString programTitle(const std::string &programPath) {
    return QString::fromStdString(
        applicationTitle(localFileNameText(programPath).toUtf8().toStdString(), Utf8Case));
}

std::string runningProgramPath() {
    // Qt drops a path whose bytes are no text of the locale, so the system is asked first.
    std::error_code error;
    const std::filesystem::path running = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !running.empty())
        return running.native();
    return QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
}

} // namespace zentu
