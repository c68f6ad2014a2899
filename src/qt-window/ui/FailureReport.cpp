/*
 * Finds the report by a run-time cast of the application object; without an instance the cast
 * gives nullptr too.
 */
#include "FailureReport.h"

#include <QCoreApplication>

namespace zentu {

FailureReport *FailureReport::ofApplication() {
    return dynamic_cast<FailureReport *>(QCoreApplication::instance());
}

} // namespace zentu
