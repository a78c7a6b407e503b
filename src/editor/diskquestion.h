#pragma once
#include "common/diskversion.h"

#include <QString>
#include <functional>
#include <optional>

// The look the window takes at a file it shows and writes (the open script,
// the plan of the plan pane) for what other programs did to it since it was
// read or written here, and the question asked before it is written. One
// object per file shown; it keeps what was said of that file, so a file that
// went is said once, and a question cancelled when the focus came back is
// asked again only before a write.
//
// A file is write-protected when DiskPath::WriteRefusal refuses it: by
// this user's rights, or by a mode that lets nobody write it, which holds
// also when the program runs as root, whom the system lets write anything.
class DiskQuestion {
public:
    enum class Moment {
        Look,        // the focus came back, a plan is about to run: nothing is written
        BeforeWrite, // a save, a run, an edit of the plan: the edits, if any, are written
    };
    enum class Answer {
        Unchanged, // as read or written here (or only its times changed): go on
        Reloaded,  // it had changed and was read again; edits, if any, are dropped
        Overwrite, // it had changed under edits; the user has them written over it
        Cancelled, // nothing is to be done now
        Gone,      // (Look only) nothing is at its path any more; said once
        SaveAs,    // it went or is write-protected; the user wants another file
    };
    // The file as its owner holds it.
    struct File {
        QString path;
        // What another program did to it since it was read or written here.
        std::function<DiskChange()> check;
        // The file it was read from or written to here.
        std::optional<FileIdentity> read;
        bool edits = false;  // the window holds edits that are not in it
        bool saveAs = false; // the owner can write its text to another file
        // Reads it again; false when that failed (and was said).
        std::function<bool()> reload;
        // Nothing is at its path any more (called once until it is back).
        std::function<void()> gone;
    };

    Answer Settle(const File& file, Moment moment);
    // After an Overwrite: the file the user chose to write over, the one
    // the question was about; a write goes to it or nowhere.
    std::optional<FileIdentity> OverwriteTarget() const { return m_overwriteTarget; }
    // The file was just read or written here: what was said and declined
    // of it before no longer counts.
    void Forget();

    static bool IsWriteProtected(const QString& path);
    // The box that refuses a write over a write-protected file at `path`.
    static QString WriteProtectedText(const QString& path);

private:
    Answer Reread(const File& file, const QString& told);
    Answer Refuse(const File& file, const QString& why);

    bool m_goneTold = false;
    // The file as it stood when a question about its change was cancelled
    // on focus: the same change is not asked about again until a write.
    DiskVersion m_declined;
    std::optional<FileIdentity> m_overwriteTarget;
};
