#pragma once
#include "editor/kxtextbuffer.h"
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <vector>

// A view that records every notification and keeps positions up to date
// through the update contexts, as a text view keeps its cursor.
struct BufferRecorder : CKxTextBufferListener {
    struct Update {
        unsigned bits;
        int line;
    };
    std::vector<Update> updates;
    std::vector<TextPos> positions;

    void OnBufferUpdate(CKxTextBufferListener*, const CUpdateContext* context, unsigned bits, int line) override
    {
        updates.push_back(Update{bits, line});
        if (context)
            for (TextPos& p : positions)
                context->AdjustPoint(p);
    }
};

// The buffer's text as the bytes a save in its own mode writes.
inline QByteArray BufferBytes(const CKxTextBuffer& buffer)
{
    return buffer.SnapshotLines().join(LineEndOfMode(buffer.GetCRLFMode()));
}

inline QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Loads a buffer from lines, in DOS mode, through a real file.
inline void LoadLines(CKxTextBuffer& buffer, const QString& path, const QByteArrayList& lines)
{
    WriteFileBytes(path, lines.join("\r\n"));
    buffer.ClearAll();
    buffer.LoadFromFile(path, CRLF_MODE_CRLF);
}
