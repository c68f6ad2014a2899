#include "EightBitText.h"

#include <QFile>

#ifdef _WIN32
#include "win32/WindowsApi.h"
#endif

namespace zentu {

QString ansiOemRoundTrip(const QString &text) {
#ifdef _WIN32
    QByteArray bytes = text.toLocal8Bit();
    const auto length = static_cast<DWORD>(bytes.size());
    CharToOemBuffA(bytes.constData(), bytes.data(), length);
    OemToCharBuffA(bytes.constData(), bytes.data(), length);
    return QString::fromLocal8Bit(bytes);
#else
    return text;
#endif
}

std::string eightBitPath(const QString &text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace zentu
