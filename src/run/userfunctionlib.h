#pragma once
#include <QString>

// The script library every run page inlines: "UserFunction.js" in the program
// folder. The program ships its own copy inside the library and installs it
// on first use; a file already there (possibly the user's own) is kept.
namespace UserFunctionLib {

QString InstalledPath();
// The shipped text.
QString ShippedText();
// Copies the shipped file into the program folder when none is there;
// true when a file is there afterwards.
bool InstallIfMissing();

} // namespace UserFunctionLib
