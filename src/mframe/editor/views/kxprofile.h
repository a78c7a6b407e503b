#pragma once
#include <QSettings>
#include <memory>

// The application profile, "Quibex Tool.ini" in the program folder, where
// the editor keeps its find, replace and page setup values under
// "KxEdit/...".
std::unique_ptr<QSettings> OpenEditorProfile();
