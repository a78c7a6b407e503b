#pragma once
#include <QString>
#include <map>

// The key names a script may give to Keycode ("KEYCODE_HOME" ...) and their
// Android key codes: exact, case-sensitive names, codes 0 to 210.
const std::map<QString, int>& KeyCodeTable();
