#include "plan/scriptlines.h"

#include "common/storedpath.h"
#include "common/scripttextcodec.h"
#include "editor/kxtextbuffer.h"

namespace ScriptLines {

// As the editor shows them (one encoding for the whole script), each line
// up to its first zero byte.
QStringList Decode(const QByteArrayList& lines, ScriptEncoding encoding)
{
    QStringList text;
    text.reserve(lines.size());
    for (const QByteArray& line : lines) {
        const qsizetype nul = line.indexOf('\0');
        text << DecodeScriptLine(nul < 0 ? line : line.left(nul), encoding);
    }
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
