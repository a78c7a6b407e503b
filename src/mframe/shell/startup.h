#pragma once
#include <QString>
#include <QStringList>

class CIFSMain;

// The program's start-up sequence, in order: the program folder and its
// sub-folders, the option file, "DeviceInfo.cfg" into the device
// assignment, the repository files and "UserFunction.js" when missing, the
// shipped skin images when missing, and the handset and LoRa targets of the
// worker. Nothing that exists is overwritten. Answers what went wrong, one
// line each (empty when all went well).
QStringList RunProgramStartup(CIFSMain& worker);

// Copies the files of a resource folder into a folder of the program folder
// where they are missing; answers the files copied.
QStringList InstallMissingResources(const QString& resourceFolder, const QString& targetFolder);
