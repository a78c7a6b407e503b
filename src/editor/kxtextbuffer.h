#pragma once
#include "kxbufferlistener.h"
#include "kxtextpos.h"
#include "kxundorecord.h"
#include "lineendsplitter.h"
#include "common/diskversion.h"
#include "common/scriptreadings.h"
#include "common/scripttextcodec.h"
#include "common/textcodec.h"
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Line flag bits: bit n is numbered bookmark n (n = 0..9).
enum KxLineFlags : uint32_t {
    LF_BOOKMARK_FIRST = 0x00000001,
    LF_EXECUTION = 0x00010000,
    LF_BREAKPOINT = 0x00020000,
};

// One line of the script: its bytes (no line end; zero bytes are ordinary
// bytes) and its flag word. The lines of a loaded file point into the file's
// one buffer, which the text buffer keeps, until each is changed.
struct SLineInfo {
    QByteArray text;
    uint32_t flags = 0;
};

// The text model of the script editor: the script as lines with flags, its
// line-end style, loading and saving, edits announced to every attached view,
// and the undo history.
//
// Every change happens on the UI thread. The page builder takes its copy of
// the lines on the UI thread with SnapshotLines; like GetLine, it hands out
// lines whose storage outlives the buffer (unchanged lines share the file's
// one copy of their bytes).
class CKxTextBuffer {
public:
    static constexpr int kUndoLimit = 1024;

    // Positions of an insertion; a position after the start on the start line
    // or on a later line moves with the inserted text.
    class CInsertContext : public CUpdateContext {
    public:
        CInsertContext(TextPos start, TextPos end) : m_start(start), m_end(end) {}
        void AdjustPoint(TextPos& point) const override;
        TextPos m_start, m_end;
    };
    // Positions of a deletion; a position inside the removed text becomes its
    // start, one after it moves back with the text that followed.
    class CDeleteContext : public CUpdateContext {
    public:
        CDeleteContext(TextPos start, TextPos end) : m_start(start), m_end(end) {}
        void AdjustPoint(TextPos& point) const override;
        TextPos m_start, m_end;
    };

    CKxTextBuffer() = default;
    virtual ~CKxTextBuffer();
    CKxTextBuffer(const CKxTextBuffer&) = delete;
    CKxTextBuffer& operator=(const CKxTextBuffer&) = delete;

    // Lifetime and file.
    bool InitEmpty(int crlfMode = CRLF_MODE_CRLF);
    // Mode -1 detects the line-end style from the whole file. The text is
    // read in the reading chosen for the file's bytes, else as every stored
    // text is (ScriptReadings::ChosenFor, StoredReadingOf), or in the reading given; a file whose
    // bytes cannot be read so (WhyNotReadableAs) is refused.
    bool LoadFromFile(const QString& path, int crlfMode = -1, std::optional<StoredEncoding> reading = std::nullopt);
    // Mode -1 writes the buffer's own style, in the reading the text was read
    // in exactly (a mark only where the reading has one), so an unchanged
    // text is written back as the bytes it was read from. The file is
    // replaced only when the whole text was written; on failure the old
    // file, the modified state and the saved position stay as they were.
    // Given `checked`, only that file is written (CAtomicFileWriter).
    bool SaveToFile(const QString& path, int crlfMode = -1, bool clearModified = true,
                    std::optional<FileIdentity> checked = std::nullopt);
    // Why the last load or save failed.
    QString GetLastError() const { return m_lastError; }
    // The file the last save that worked wrote.
    FileIdentity GetLastWritten() const { return m_lastWritten; }
    void ClearAll();
    bool IsInitialized() const { return m_initialized; }
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int GetCRLFMode() const { return m_crlfMode; }
    // The encoding the file was read in (UTF-8 for a new text), marks and
    // all: a save writes the file back in it.
    StoredEncoding GetReading() const { return m_reading; }
    // The encoding the lines are held in: CP949 for a CP949 file, else UTF-8
    // (UTF-16 is held as UTF-8). Typed text is stored in it.
    ScriptEncoding GetEncoding() const
    {
        return m_reading == StoredEncoding::Cp949 ? ScriptEncoding::Cp949 : ScriptEncoding::Utf8;
    }
    // True when the reading was chosen for the file (given to the load, or
    // chosen earlier for its bytes) rather than told from the bytes; also
    // once UTF-16 is saved as bytes that would not be told as it.
    bool IsReadingChosen() const { return m_readingChosen; }
    // Where the reading is chosen: the stamp of the file's bytes as last
    // loaded or saved (no stamp otherwise).
    const BytesStamp& GetBytesStamp() const { return m_bytesStamp; }
    // How the file at `path` (the one last loaded or saved with
    // clearModified) stands against the bytes the text was read from or
    // written as; None for a text that has no file.
    DiskChange CheckDisk(const QString& path) { return CheckDiskVersion(path, m_diskVersion); }
    // The file the text was last read from or written to, as last checked.
    const DiskVersion& GetDiskVersion() const { return m_diskVersion; }
    // The file's bytes are no longer known (the file went): no later check
    // tells of it again.
    void ForgetDiskVersion() { m_diskVersion = {}; }
    void SetCRLFMode(int mode);
    bool IsModified() const { return m_modified; }
    // Stores the modified flag; the document overrides it to mark itself.
    virtual void MarkModified(bool modified);

    // Line access. A buffer that is not initialised has no lines.
    int GetLineCount() const { return int(m_lines.size()); }
    int GetLineLength(int line) const { return int(m_lines[size_t(line)].text.size()); }
    // The line's bytes; a zero byte follows them. Valid until the line changes.
    const char* GetLineChars(int line) const { return m_lines[size_t(line)].text.constData(); }
    QByteArray GetLine(int line) const { return Lasting(m_lines[size_t(line)].text); }
    // The line without a copy, for a reader done before the line changes.
    const QByteArray& PeekLine(int line) const { return m_lines[size_t(line)].text; }
    uint32_t GetLineFlags(int line) const { return m_lines[size_t(line)].flags; }
    QByteArrayList SnapshotLines() const;
    // The text between two positions (end exclusive) with lineEnd between lines.
    QByteArray GetText(int startLine, int startChar, int endLine, int endChar, const QByteArray& lineEnd = "\r\n") const;
    bool IsValidPosition(int line, int charIndex) const;

    // Line flags.
    int FindLineWithAnyFlag(uint32_t mask) const;
    int FindLineWithFlag(uint32_t flag) const;
    static int FlagBitIndex(uint32_t flag);
    // Line -1 clears the flag from the first line that has it. With
    // moveFromOtherLine, setting takes the flag from the line that had it.
    void SetLineFlag(int line, uint32_t flag, bool set, bool moveFromOtherLine);
    int FindNextBreakpointLine(int line) const;
    int FindPrevBreakpointLine(int line) const;

    // Changes without undo. A text ends at its first zero byte; CR, LF and
    // BEL break lines, and an LF right after a CR belongs to the same break.
    bool InsertTextNoUndo(CKxTextBufferListener* source, int line, int charIndex, const QByteArray& text, int& endLine, int& endChar);
    bool DeleteTextNoUndo(CKxTextBufferListener* source, int startLine, int startChar, int endLine, int endChar);
    // Adds a line at the end (index -1) or before index: no notification, no
    // undo record, the modified flag untouched. For building a text.
    void AddLine(const QByteArray& text, int index = -1);
    // Appends bytes to a line; no notification.
    void AppendToLine(int line, const QByteArray& text);
    // Adds a new last line and tells the views (no undo record, no modified
    // mark): for script lines that arrive from outside the editor.
    void AppendTextLine(const QByteArray& text);

    // Views.
    void AddView(CKxTextBufferListener* view);
    void RemoveView(CKxTextBufferListener* view);
    void NotifyViews(CKxTextBufferListener* source, const CUpdateContext* context, unsigned bits, int line);

    // Edits with undo.
    bool InsertText(CKxTextBufferListener* source, int line, int charIndex, const QByteArray& text, int& endLine, int& endChar, int action);
    bool DeleteText(CKxTextBufferListener* source, int startLine, int startChar, int endLine, int endChar, int action);
    // With merge, the next record joins the group before it.
    void OpenUndoGroup(bool merge = false);
    void CloseUndoGroup(CKxTextBufferListener* source = nullptr);
    bool IsUndoGroupOpen() const { return m_undoGroupOpen; }
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo(TextPos& cursor);
    bool Redo(TextPos& cursor);
    QString GetUndoLabel() const;
    QString GetRedoLabel() const;
    virtual bool GetUndoActionText(int action, QString& text) const;
    int GetUndoRecordCount() const { return int(m_undo.size()); }
    int GetUndoPosition() const { return m_undoPosition; }
    // -1 when the saved text can no longer be reached by undo or redo.
    int GetSavedPosition() const { return m_savedPosition; }

private:
    bool InsertLinesNoUndo(CKxTextBufferListener* source, int line, int charIndex, const QByteArrayList& pieces, int& endLine, int& endChar);
    QByteArrayList GetTextLines(int startLine, int startChar, int endLine, int endChar) const;
    void ResetUndo();
    void PushUndoRecord(bool isInsertion, TextPos start, TextPos end, QByteArrayList lines, int action);
    void DropOldestGroups(bool newRecordStartsGroup);
    void UpdateModifiedAfterUndo();
    bool UndoStateConsistent() const;
    bool ReadsAsAnotherReading(const QByteArray& lineEnd) const;
    // A line's bytes in storage that outlives the buffer: a line that still
    // points into the file shares the file's storage.
    QByteArray Lasting(const QByteArray& text) const;

    // The loaded file, each line end a zero byte. Never written after the
    // load: handed-out lines share it.
    QByteArray m_fileBytes;
    std::vector<SLineInfo> m_lines;
    std::vector<CKxTextBufferListener*> m_views;
    bool m_initialized = false;
    bool m_readOnly = false;
    bool m_modified = false;
    int m_crlfMode = CRLF_MODE_CRLF;
    StoredEncoding m_reading = StoredEncoding::Utf8;
    bool m_readingChosen = false;
    BytesStamp m_bytesStamp;
    DiskVersion m_diskVersion;
    FileIdentity m_lastWritten;
    bool m_textChanged = false; // since the text was read or written
    bool m_toldReadingDeleted = false; // non-ASCII text deleted since then
    QString m_lastError;

    std::vector<SUndoRecord> m_undo;
    int m_undoPosition = 0;
    int m_savedPosition = 0;
    int m_undoLimit = kUndoLimit;
    bool m_undoGroupOpen = false;
    int m_openGroupStart = -1; // index of the record that began the open group, when known
    bool m_newUndoGroup = false;
};

// Splits text to insert into its lines (see InsertTextNoUndo).
QByteArrayList SplitInsertedText(const QByteArray& text);
