#pragma once
#include "kxtextview.h"
#include <initializer_list>
#include <optional>

class CEditReplaceDlg;

// The editing layer of the script editor: typing, overwrite, Delete and
// Backspace, block indentation, cut and paste, undo and redo, automatic
// indentation after Enter, and dropping dragged text. Every change goes
// through the buffer's InsertText and DeleteText with its undo action, and
// typed or pasted text is stored in the script's encoding.
class CKxEditView : public CKxTextView {
    Q_OBJECT
public:
    explicit CKxEditView(CKxTextBuffer* buffer = nullptr, QWidget* parent = nullptr);

    bool IsEditable() const;
    bool GetOverwriteMode() const { return m_overwrite; }
    void SetOverwriteMode(bool on);
    void SetDisableBackspaceAtLineStart(bool on) { m_backspaceStopsAtLineStart = on; }

    // Replaces the selection with the bytes as one "Paste" step; the cursor
    // ends after them.
    void PasteText(const QByteArray& text);
    // False without a selection; else deletes it and inserts the text as
    // "Replace" (two undo steps), selected with the cursor at its end.
    bool ReplaceSelectedText(const QByteArray& text);
    // Replaces every match of `what` in the block [begin, end) by
    // `replacement` (no line break), each search going on behind the text
    // put in, as ReplaceSelectedText match by match would: but with one edit
    // of each line that has matches, so a long line with many costs one
    // pass. Positions in `follow` move as those replacements would move a
    // block end. The last replacement ends selected; answers the count.
    int ReplaceAllInBlock(const QByteArray& what, const QByteArray& replacement, int flags, TextPos begin, TextPos end,
                          std::initializer_list<TextPos*> follow);
    bool DeleteSelection();
    // Adds a line at the end of the script (no undo record, no modified
    // mark); the views follow through the buffer's notification.
    void AppendTextLine(const QString& text);
    // Types text at the cursor as the keyboard does.
    void TypeText(const QString& text);
    // Text to be put into the script as its bytes; a text the script's
    // encoding cannot hold is refused with a message (nullopt), so the file
    // stays in the one encoding it was read in.
    std::optional<QByteArray> EncodeForEdit(const QString& text) const;

    bool IsCommandEnabled(int id) override;
    void OnBufferUpdate(CKxTextBufferListener* source, const CUpdateContext* context, unsigned bits, int line) override;
    void AfterEditAction(int action, const QByteArray& text) override;

signals:
    void overwriteChanged(bool on);
    // A key or a command would have changed a read-only text: nothing was
    // changed, and the window says why.
    void editRefused();
    // Files dropped on the view (from a file manager): the window opens them.
    void filesDropped(const QStringList& paths);

protected:
    void showEvent(QShowEvent* event) override;
    void ResetViewState() override;
    bool OnCommand(int id) override;
    QString CommandText(int id) override;
    bool IsCommandChecked(int id) override;
    bool OnTypedKey(QKeyEvent* event) override;
    Qt::DropActions GetDropEffects() const override { return Qt::CopyAction | Qt::MoveAction; }
    void OnDragSourceDone(Qt::DropAction action) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Runs the replace dialog modally; tests drive it instead.
    virtual void RunReplaceDialog(CEditReplaceDlg& dialog);
    // The selection kept while the replace dialog runs; buffer changes move it.
    bool m_selectionPushed = false;
    TextPos m_pushedStart, m_pushedEnd;

private:
    // IsEditable; an edit refused by a read-only text is signalled.
    bool MayEdit();
    void OnReplace();
    bool OpenGroup(bool merge);
    void CloseGroup(bool opened);
    void OnEnter();
    void OnDelete();
    void OnDeleteBack();
    void OnTab();
    void OnUntab();
    bool BlockLines(int& first, int& last);
    void Paste();
    void Cut();
    void UndoRedo(bool undo);
    bool DropAccepted(const QMimeData* data) const;
    void ShowDropCaret(QPoint point);
    void HideDropCaret();
    void AutoScrollForDrop(QPoint point);
    bool DropText(const QMimeData* data, QPoint point);
    void OnClipboardChanged();

    bool m_overwrite = false;
    // Whether the clipboard holds text, kept from its change signal: asking
    // the X clipboard is a round trip to its owner, and the commands'
    // states are refreshed after every edit.
    std::optional<bool> m_clipboardHasText; // unknown until the view first shows
    bool m_autoIndent = true;
    bool m_backspaceStopsAtLineStart = false;
};
