#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes a whole file through a temporary file in the same folder and a
// rename, so readers see the old file or the new one and a failed write
// (a full disk) leaves the old file whole. The write is unbuffered because
// QSaveFile does not notice a failure of its final buffer flush and would
// rename a cut-off file into place.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// What an interrupted save leaves: "<name>.XXXXXX", the file's name and six
// random letters. True for such a name whose file name ends in one of
// `extensions` (".ini", ".kx" ...; any case). A name whose six letters are
// all of one case is not taken for one (they are mixed in nearly every
// temporary name, and "notes.kx.backup" is the user's own).
bool IsInterruptedSaveName(const QString& fileName, const QStringList& extensions);

// Removes from `folder` the files that IsInterruptedSaveName takes for left
// over by an interrupted save and that were last written at least
// `minAgeSeconds` ago (a save in progress takes far less). Answers the
// removed paths.
QStringList RemoveInterruptedSaves(const QString& folder, const QStringList& extensions, int minAgeSeconds);
