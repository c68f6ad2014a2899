/*
 * Turns text into file-name bytes through Qt's own file-name encoding.
 */
#include "EightBitText.h"

#include <QFile>

namespace zentu {

std::string eightBitPath(const QString &text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace zentu
