#pragma once
#include "common/scripttextcodec.h"
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <optional>

// The lines a script run uses, as text: taken from the editor's buffer on
// the UI thread, or read from the script's file where no editor is asked.
namespace ScriptLines {

// The buffer's lines as the page builder takes them, each whole (a zero
// byte included); decoded in the encoding the buffer was read in.
QStringList Decode(const QByteArrayList& lines, ScriptEncoding encoding);
// The lines of a script file, split at its line ends as the editor splits
// them; nothing when the file cannot be read.
std::optional<QStringList> ReadFile(const QString& path);

} // namespace ScriptLines
