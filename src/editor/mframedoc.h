#pragma once
#include "diskquestion.h"
#include "kxtextbuffer.h"
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>

// The font the script view starts with.
struct EditorFont {
    QString faceName = QStringLiteral("Fixedsys");
    int height = 0;
    int weight = 400;
    int charSet = 1; // default character set
};

// The script document: owns the text buffer and the editor font and maps new,
// open, save and delete-contents onto the buffer. It registers the document
// hooks of CAppUtils, so other parts can ask for the script's path and have
// the script written to a file of their choosing.
//
// The path and the modified flag may be read from other threads (the
// execution manager saves the script from the device worker); the signals are
// then delivered queued to receivers on the UI thread.
class CMFrameDoc : public QObject {
    Q_OBJECT
public:
    // The document's buffer: every modified mark goes to the document, so
    // the buffer's own flag stays clear for the document's whole life.
    class CScrTextBuffer : public CKxTextBuffer {
    public:
        explicit CScrTextBuffer(CMFrameDoc* document) : m_document(document) {}
        void MarkModified(bool modified) override;

    private:
        CMFrameDoc* m_document;
    };

    explicit CMFrameDoc(QObject* parent = nullptr);
    ~CMFrameDoc() override;

    // A new script: one empty line, CR LF line ends, and the path pattern
    // "<plan root>/Script/*.KX", so its first save asks for a name there.
    bool OnNewDocument();
    // Opens a script; the line-end style is detected. When the file cannot be
    // read the current script stays; when it fails part way, an empty new
    // script takes its place. The path becomes the document's on success.
    bool OnOpenDocument(const QString& path);
    // Reads the script's file again in another reading (its bytes as they
    // are on the disk; they change only with a save), which then holds for
    // the file wherever it is read (ScriptReadings) and is what it is saved
    // in. Refused with a message, the script staying as it was, when the
    // bytes cannot be read so or plainly are not text of that reading
    // (WhyNotChoosable), or the script has no file yet. Unsaved edits are
    // the caller's to settle.
    bool ReopenAs(StoredEncoding reading);
    // Writes the script to the path (its own line-end style) without changing
    // the document's path. When the path is the script's own file, what
    // another program did to it is settled first (SettleDiskChange, with no
    // Save As to offer): with no edits here a changed file is read again and
    // nothing written; a file gone from the disk or write-protected is not
    // written. True when the file holds the window's text. On failure the
    // old file and the modified flag stay and the error is reported.
    bool OnSaveDocument(const QString& path);
    // Writes the script to a path the user chose, with no look at the disk
    // but one: a write-protected file is not written over (said in a box;
    // the script's own file without edits already holds its text). Given
    // `checked`, only that file is written.
    bool WriteTo(const QString& path, std::optional<FileIdentity> checked = std::nullopt);
    // Writes the script to its own file once its change on the disk is
    // settled: only to the file the window read or wrote, as its last look
    // found it, or the one the user then chose to write over. Another file
    // or a link put in its place meanwhile is not written (the box says so).
    bool WriteChecked();

    // Settles what another program did to the script's file since it was
    // read or written here (DiskQuestion): with no edits a changed file is
    // read again (the output pane says so); with edits the user chooses.
    // A file that went is said once, and its text counts as unsaved then, so
    // it is not lost. A write over a file that went or is write-protected is
    // refused, with Save As offered when `offerSaveAs`.
    DiskQuestion::Answer SettleDiskChange(DiskQuestion::Moment moment, bool offerSaveAs = true);
    void DeleteContents();
    // True while the script has no file of its own yet (a new script).
    bool IsUntitled() const;
    // Keeps the text, edits and all, in a copy that is never the script's own
    // file: "<script>.unsaved" beside it; where its folder refuses the copy,
    // or the script is untitled ("Untitled.kx.unsaved"), in the program
    // folder; where that refuses it too, in this user's own folder in the
    // first temporary folder that takes it (COwnFolder). A copy left by an
    // earlier run is never written over ("<script>.2.unsaved" ...), this
    // script's own copy is brought up to date. The document stays as it is.
    // Answers the copy's path, or an empty text and, in `refusals`, each
    // place tried and why it took no copy.
    QString SaveUnsavedCopy(QStringList* refusals = nullptr);

    CKxTextBuffer& GetTextBuffer() { return m_buffer; }
    const CKxTextBuffer& GetTextBuffer() const { return m_buffer; }
    const EditorFont& GetEditorFont() const { return m_font; }

    QString GetPathName() const;
    void SetPathName(const QString& path);
    // A run whose case could not be opened takes the script's name: the
    // text has no file then, but is still called by that name and its copy
    // still goes beside that file, until the script gets a path again.
    void DropName();
    // The file name part of the path ("*.KX" for a new script), or of the
    // name a run took.
    QString GetTitle() const;
    bool IsModified() const { return m_modified.load(); }
    void SetModifiedFlag(bool modified = true);

signals:
    void modifiedChanged(bool modified);
    void pathNameChanged(const QString& path);

private:
    bool Load(const QString& path, std::optional<StoredEncoding> reading);
    // Reads the script's file again as it now is, the caret's line kept.
    bool Reload();
    // A reading chosen for the script holds for the file just read or
    // written at `path`; with `tell`, one that cannot be kept is said.
    void KeepChosenReading(const QString& path, bool tell = true);

    CScrTextBuffer m_buffer{this};
    EditorFont m_font;
    mutable QMutex m_pathLock;
    QString m_pathName;
    QString m_droppedPath; // the path a run took (DropName)
    std::atomic<bool> m_modified{false};
    QString m_unsavedCopy; // the copy this script's edits went to, if any
    FileIdentity m_unsavedCopyFile; // the file that copy was written to
    DiskQuestion m_diskQuestion;
};
