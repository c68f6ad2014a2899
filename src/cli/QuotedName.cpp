#include "QuotedName.h"

#include <algorithm>
#include <cstdio>

namespace zentu {

namespace {

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

std::string escaped(char c) {
    switch (c) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default: {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
        return octal;
    }
    }
}

} // namespace

std::string quotedName(const std::string &name) {
    if (std::none_of(name.begin(), name.end(), isControl))
        return name;
    std::string quoted;
    std::size_t at = 0;
    while (at < name.size()) {
        const bool control = isControl(name[at]);
        quoted += control ? "$'" : "'";
        for (; at < name.size() && isControl(name[at]) == control; ++at) {
            if (control)
                quoted += escaped(name[at]);
            else if (name[at] == '\'')
                quoted += "'\\''";
            else
                quoted += name[at];
        }
        quoted += '\'';
    }
    return quoted;
}

} // namespace zentu
