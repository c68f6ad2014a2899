#pragma once

#include <QString>

namespace zentu {

// The application title for an executable's path: its file name (everything after the last "/"
// or "\"), cut at its first period, every character after the first in lower case.
// ".../ConvertFromZentu.exe" gives "Convertfromzentu".
QString applicationTitle(const QString &executablePath);

} // namespace zentu
