/*
 * Steers Qt's choice of platform plugin through the environment, which Qt reads while the
 * application object is constructed.
 */
#include "PlatformChoice.h"

#include <QByteArray>
#include <QtGlobal>

namespace zentu {

void preferXwayland() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}

} // namespace zentu
