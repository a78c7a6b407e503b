#pragma once
#include <QSettings>
#include <memory>

// The application profile (INI file in the user's configuration folder),
// where the editor keeps its find, replace and page setup values under
// "KxEdit/...".
std::unique_ptr<QSettings> OpenEditorProfile();
