#pragma once

#include "FileDialogSeed.h"

#include <string>

namespace zentu {

// What the file-name field's open-file dialog carries from one use to the next: the folder and
// file name it starts with.
class FileDialogState {
public:
    // Where the next use starts: the seed from the field's text over what the previous use left.
    // The seed is kept even when the dialog is then cancelled.
    FileDialogSeed start(const std::string &fieldText, const PathTests &tests,
                         PathStyle style = NativePathStyle);

    // Takes the chosen file's full path, whose folder and name the next use starts from, and
    // returns the field's new text: the path as it is, blanks and all, for wrapped in quotes it
    // would name no file.
    std::string pick(const std::string &path, PathStyle style = NativePathStyle);

private:
    std::string m_folder;
    std::string m_fileName;
};

} // namespace zentu
