/*
 * Cuts a path down to a caption by string operations alone, without touching the disk.
 */
#include "ApplicationTitle.h"

#include <algorithm>

namespace zentu {

QString applicationTitle(const QString &executablePath) {
    const qsizetype lastSeparator =
        std::max(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    // With no separator lastIndexOf gives -1, so the whole text is kept.
    QString name = executablePath.mid(lastSeparator + 1);
    const qsizetype period = name.indexOf(u'.');
    if (period >= 0)
        name.truncate(period);
    return name.left(1) + name.mid(1).toLower();
}

} // namespace zentu
