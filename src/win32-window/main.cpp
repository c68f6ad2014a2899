#include "MainUnit.h"
#include "TApplication.h"

// ConvertFromZentu: the one window, until it closes.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    zentu::TApplication application(instance);
    zentu::TForm1 Form1(application);
    application.run(Form1.handle(), showCommand);
    return 0;
}
