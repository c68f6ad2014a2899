/*
 * Prepares the process before the application object exists, then runs the event loop.
 */
#include "MainUnit.h"
#include "PlatformChoice.h"
#include "StandardDescriptors.h"
#include "TApplication.h"

// ConvertFromZentu: the one window, until it closes.
int main(int argc, char *argv[]) {
    zentu::ensureStandardDescriptors();
    zentu::ignoreFileSizeLimitSignal();
    zentu::preferXwayland();
    zentu::TApplication application(argc, argv);
    // Declared after the application, so that it is destroyed first, as a widget must be.
    zentu::TForm1 Form1;
    Form1.show();
    application.exec();
    return 0;
}
