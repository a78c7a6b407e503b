#pragma once
#include "common/profilefile.h"
#include <memory>

// The application profile, "Quibex Tool.ini" in the program folder, where
// the editor keeps its find, replace and page setup values under
// "KxEdit/..."; what was set is written when the object goes.
std::unique_ptr<CProfileFile> OpenEditorProfile();
