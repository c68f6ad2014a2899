#pragma once

#include <string>
#include <vector>

namespace zentu {

// Windows only: the program's arguments after its name, from UTF-16 into the ANSI code page in
// which the tool names its files. An argument with a character the code page cannot spell is
// marked inexact; its text then shows that character as "?", for telling the user, and names no
// file.
class AnsiArguments {
public:
    AnsiArguments(int argc, const wchar_t *const argv[]);

    const std::vector<std::string> &texts() const { return m_texts; }
    const std::vector<bool> &inexact() const { return m_inexact; }

private:
    std::vector<std::string> m_texts;
    std::vector<bool> m_inexact;
};

} // namespace zentu
