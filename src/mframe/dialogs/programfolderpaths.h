#pragma once
#include <QString>

// Files the settings name must lie inside the program folder; the file
// dialogs of the option and user-function dialogs refuse others with this
// message.
inline constexpr const char* kParentFolderRefused =
    "Can not be selected the Parent Folder. (설치된 폴더안에 있는 하위폴더만 사용가능)";

// The chosen file as a settings entry: its path relative to the program
// folder in the stored form ("Database\MVDB.mdb"). A file that does not lie
// inside the program folder (after resolving links and "..") is refused with
// the message box above and gives a null text.
QString ProgramFolderEntry(const QString& chosen);
