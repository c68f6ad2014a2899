#pragma once

// <windows.h> without the parts the tool has no use for and without its min and max macros,
// which break std::min, std::max and Qt's own headers. Its A/W macros (CreateFile, DeleteFile,
// ...) are why the file layer's methods are named in lowerCamelCase.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
