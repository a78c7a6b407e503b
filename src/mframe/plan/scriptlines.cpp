/*
 * Reads a script file into text lines, choosing one decoding for the whole file.
 */
#include "mframe/plan/scriptlines.h"

#include "common/storedpath.h"
#include "common/textcodec.h"
#include "mframe/editor/kxtextbuffer.h"

namespace ScriptLines {

QStringList Decode(const QByteArrayList& lines)
{
    // The UTF-8 test runs once over all lines joined, so every line of a file is decoded the same
    // way; otherwise DecodeStoredText decodes each line.
    const bool utf8 = IsValidUtf8(lines.join('\n'));
    QStringList text;
    text.reserve(lines.size());
    for (const QByteArray& line : lines) {
        // Anything from a line's first NUL byte on is dropped.
        const qsizetype nul = line.indexOf('\0');
        const QByteArray kept = nul < 0 ? line : line.left(nul);
        text << (utf8 ? QString::fromUtf8(kept) : DecodeStoredText(kept));
    }
    return text;
}

std::optional<QStringList> ReadFile(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    CKxTextBuffer buffer;
    if (!buffer.LoadFromFile(StoredPath::Resolve(path))) {
        // The buffer is cleared on both paths before returning.
        buffer.ClearAll();
        return std::nullopt;
    }
    const QStringList lines = Decode(buffer.SnapshotLines());
    buffer.ClearAll();
    return lines;
}

} // namespace ScriptLines
