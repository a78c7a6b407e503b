#include "plan/scriptlines.h"

#include "common/storedpath.h"
#include "common/scripttextcodec.h"
#include "editor/kxtextbuffer.h"

namespace ScriptLines {

// As the editor holds them (one encoding for the whole script), each line
// whole: a NUL byte is a character of its line, as the engine reads it.
QStringList Decode(const QByteArrayList& lines, ScriptEncoding encoding)
{
    QStringList text;
    text.reserve(lines.size());
    for (const QByteArray& line : lines)
        text << DecodeScriptLine(line, encoding);
    return text;
}

std::optional<QStringList> ReadFile(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    CKxTextBuffer buffer;
    if (!buffer.LoadFromFile(StoredPath::Resolve(path))) {
        buffer.ClearAll();
        return std::nullopt;
    }
    const QStringList lines = Decode(buffer.SnapshotLines(), buffer.GetEncoding());
    buffer.ClearAll();
    return lines;
}

} // namespace ScriptLines
