#pragma once
#include <QString>
#include <QStringList>

class CIFSMain;

// The program's start-up sequence before the window exists, in order: the
// program folder and its sub-folders, the option file, what interrupted saves
// left behind, "DeviceInfo.cfg" into
// the device assignment, the repository files and "UserFunction.js" when
// missing, the shipped skin images when missing. Nothing that exists is
// overwritten. Answers what went wrong, one line each (empty when all went
// well).
QStringList RunProgramStartup();

// Removes the temporary files that interrupted saves left (a minute old or
// more) in the program folder and the plan folders.
void RemoveInterruptedSavesAtStart();
// Where saves cut short in the program's folders kept the old texts.
QStringList KeptOldTextsAtStart();

// The handset links as the worker's target; before the worker starts (the
// LoRa server gives the worker its own front end).
void RegisterWorkerTargets(CIFSMain& worker);

// Copies the files of a resource folder into a folder of the program folder
// where they are missing; answers the files copied.
QStringList InstallMissingResources(const QString& resourceFolder, const QString& targetFolder);
