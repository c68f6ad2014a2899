#include "MainUnit.h"
#include "NormalWindowState.h"
#include "PlatformChoice.h"
#include "StandardDescriptors.h"
#include "TApplication.h"

// ConvertFromZentu: the one window, until it closes.
// Arguments change nothing: the window takes none, and Qt is given none.
int main(int, char *argv[]) {
    zentu::ensureStandardDescriptors();
    zentu::ignoreFileSizeLimitSignal();
    zentu::preferXwayland();
    zentu::TApplication application(argv[0]);
    zentu::TForm1 Form1;
    const zentu::NormalWindowState normal(Form1);
    Form1.show();
    application.exec();
    return 0;
}
