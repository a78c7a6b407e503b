#pragma once
#include "common/profilefile.h"

// The application profile, "Quibex Tool.ini" in the program folder, where
// the editor keeps its find, replace and page setup values under
// "KxEdit/...". What was changed is written when the object goes; a profile
// that could not be read or written is said in a box.
class CEditorProfile : public CProfileFile {
public:
    CEditorProfile();
    ~CEditorProfile();
};
