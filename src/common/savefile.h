#pragma once
#include <QByteArray>
#include <QString>

// Writes a whole file through a temporary file in the same folder and a
// rename, so readers see the old file or the new one and a failed write
// (a full disk) leaves the old file whole. The write is unbuffered because
// QSaveFile does not notice a failure of its final buffer flush and would
// rename a cut-off file into place.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
