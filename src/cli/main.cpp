#include "CompanionProcess.h"

#ifdef _WIN32
#include "AnsiArguments.h"

// The arguments as the system has them, in UTF-16: its own 8-bit conversion would hand over a
// look-alike of a name the ANSI code page cannot spell, which names another file.
int wmain(int argc, wchar_t *argv[]) {
    const zentu::AnsiArguments arguments(argc, argv);
    return zentu::companionMain(arguments.texts(), arguments.inexact());
}
#else
int main(int argc, char *argv[]) {
    return zentu::companionMain({argc > 0 ? argv + 1 : argv, argv + argc});
}
#endif
