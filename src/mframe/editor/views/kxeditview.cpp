/*
 * Adds editing to CKxTextView's script view: typing and input-method text, Enter with auto-indent,
 * delete and backspace, block tab and untab, the clipboard, replace, and text drag and drop. Every
 * edit first checks IsEditable or MayEdit. Text coming from Qt is encoded into the script's
 * encoding by EncodeForEdit, which refuses the whole text with a message box when any character
 * cannot be written. Steps that belong to one user action are wrapped in OpenGroup/CloseGroup so
 * they undo together. Changes go straight into CKxTextBuffer with an UNDO_* kind, and PlaceCursor
 * moves the cursor to the end position the buffer reports. Paste is enabled from the clipboard's
 * text state, cached on QClipboard::dataChanged.
 */
#include "kxeditview.h"
#include "kxcommands.h"
#include "kxfind.h"
#include "kxfinddialogs.h"
#include "kxprofile.h"
#include "common/messagebox.h"
#include "common/diskpath.h"
#include "common/termsignals.h"
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QMimeData>

CKxEditView::CKxEditView(CKxTextBuffer* buffer, QWidget* parent) : CKxTextView(buffer, parent)
{
    setAcceptDrops(true);
    // Drops arrive at the scroll area's viewport, so both the view and the viewport accept them.
    viewport()->setAcceptDrops(true);
    QClipboard* clipboard = QApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, &CKxEditView::OnClipboardChanged);
}

void CKxEditView::OnClipboardChanged()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The state is a std::optional. Until the first question it has no value, and IsCommandEnabled
    // reads that as false. showEvent tests whether a value is present, not whether it is true, so
    // only the first show asks.
    m_clipboardHasText = data && data->hasText();
    UpdateActions();
}

void CKxEditView::showEvent(QShowEvent* event)
{
    CKxTextView::showEvent(event);
    // Asked when the editor first shows, not while the window is built
    // behind the start view: on X11 the question waits for the clipboard's
    // owner, and it held up the window's first frame.
    if (!m_clipboardHasText)
        OnClipboardChanged();
}

bool CKxEditView::IsEditable() const
{
    return GetTextBuffer() && GetTextBuffer()->IsInitialized() && !GetTextBuffer()->IsReadOnly();
}

// editRefused is emitted only for a loaded buffer that is read-only; with no buffer, or one not
// yet initialised, the refusal is silent.
bool CKxEditView::MayEdit()
{
    if (IsEditable())
        return true;
    if (GetTextBuffer() && GetTextBuffer()->IsInitialized())
        emit editRefused();
    return false;
}

void CKxEditView::SetOverwriteMode(bool on)
{
    // Only a real change emits overwriteChanged and refreshes the actions.
    if (on == m_overwrite)
        return;
    m_overwrite = on;
    emit overwriteChanged(on);
    UpdateActions();
}

void CKxEditView::ResetViewState()
{
    m_autoIndent = true;
    SetOverwriteMode(false);
    CKxTextView::ResetViewState();
}

bool CKxEditView::OpenGroup(bool merge)
{
    CKxTextBuffer* buffer = GetTextBuffer();
    // When a group is already open, the caller must neither open nor close one. It gets false, so
    // CloseGroup(false) does nothing and whoever opened the group closes it.
    if (!buffer || buffer->IsUndoGroupOpen())
        return false;
    buffer->OpenUndoGroup(merge);
    return true;
}

void CKxEditView::CloseGroup(bool opened)
{
    if (!opened)
        return;
    // Closing passes this view to the buffer; the actions are refreshed because the undo and redo
    // labels have changed.
    GetTextBuffer()->CloseUndoGroup(this);
    UpdateActions();
}

// ---- Commands

bool CKxEditView::IsCommandEnabled(int id)
{
    CKxTextBuffer* buffer = GetTextBuffer();
    switch (id) {
    case ID_EDIT_PASTE:
        // Paste depends only on the cached clipboard state, even for a read-only buffer; OnCommand
        // then refuses the paste through MayEdit.
        return m_clipboardHasText.value_or(false);
    case ID_EDIT_CUT:
        return IsSelection();
    case ID_EDIT_UNDO:
        return buffer && buffer->IsInitialized() && buffer->CanUndo();
    case ID_EDIT_REPLACE:
        return IsEditable();
    case ID_EDIT_REDO:
        return buffer && buffer->IsInitialized() && buffer->CanRedo();
    default:
        return CKxTextView::IsCommandEnabled(id);
    }
}

bool CKxEditView::IsCommandChecked(int id)
{
    return id == ID_EDIT_SWITCH_OVRMODE && m_overwrite;
}

QString CKxEditView::CommandText(int id)
{
    CKxTextBuffer* buffer = GetTextBuffer();
    const bool ready = buffer && buffer->IsInitialized();
    // The buffer's undo label goes into the menu text: a label L gives "&Undo L\tCtrl+Z", and
    // nothing to undo gives the plain text.
    if (id == ID_EDIT_UNDO)
        return ready && buffer->CanUndo() ? QStringLiteral("&Undo %1\tCtrl+Z").arg(buffer->GetUndoLabel())
                                          : QStringLiteral("&Undo\tCtrl+Z");
    if (id == ID_EDIT_REDO)
        return ready && buffer->CanRedo() ? QStringLiteral("&Redo %1\tCtrl+Y").arg(buffer->GetRedoLabel())
                                          : QStringLiteral("&Redo\tCtrl+Y");
    return CKxTextView::CommandText(id);
}

bool CKxEditView::OnCommand(int id)
{
    switch (id) {
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
        UndoRedo(id == ID_EDIT_UNDO);
        return true;
    case ID_EDIT_SWITCH_OVRMODE:
        SetOverwriteMode(!m_overwrite);
        return true;
    // Replace is consumed here even when the buffer is not editable, so it never reaches the base
    // view; it just does nothing.
    case ID_EDIT_REPLACE:
        if (IsEditable())
            OnReplace();
        return true;
    default:
        break;
    }
    // Only these six commands change text. Every other command goes to the base view; these six
    // are reported as handled even when MayEdit refuses them.
    const bool editing = id == ID_EDIT_DELETE || id == ID_EDIT_DELETE_BACK || id == ID_EDIT_TAB
        || id == ID_EDIT_UNTAB || id == ID_EDIT_PASTE || id == ID_EDIT_CUT;
    if (!editing)
        return CKxTextView::OnCommand(id);
    if (!MayEdit())
        return true;
    switch (id) {
    case ID_EDIT_DELETE:
        OnDelete();
        break;
    case ID_EDIT_DELETE_BACK:
        OnDeleteBack();
        break;
    case ID_EDIT_TAB:
        OnTab();
        break;
    case ID_EDIT_UNTAB:
        OnUntab();
        break;
    case ID_EDIT_PASTE:
        Paste();
        break;
    case ID_EDIT_CUT:
        Cut();
        break;
    }
    return true;
}

void CKxEditView::UndoRedo(bool undo)
{
    CKxTextBuffer* buffer = GetTextBuffer();
    // Checks CanUndo or CanRedo first; the buffer reports where the cursor should go, and when the
    // call fails the cursor stays where it is.
    if (!buffer || !buffer->IsInitialized() || !(undo ? buffer->CanUndo() : buffer->CanRedo()))
        return;
    TextPos pos;
    if (undo ? buffer->Undo(pos) : buffer->Redo(pos))
        PlaceCursor(pos);
}

void CKxEditView::OnReplace()
{
    CEditReplaceDlg dialog(this);
    CEditorProfile profile;
    const QString matchCaseKey = QStringLiteral("KxEdit/Replace/MatchCase");
    const QString wholeWordKey = QStringLiteral("KxEdit/Replace/WholeWord");
    const QString textKey = QStringLiteral("KxEdit/Replace/FindWhat");
    const QString newTextKey = QStringLiteral("KxEdit/Replace/ReplaceWith");
    const QSettings& settings = profile.Settings();
    const bool storedMatchCase = settings.value(matchCaseKey, 0).toInt() != 0;
    const bool storedWholeWord = settings.value(wholeWordKey, 0).toInt() != 0;
    const QString storedText = settings.value(textKey).toString();
    const QString storedNewText = settings.value(newTextKey).toString();
    dialog.m_bMatchCase = storedMatchCase;
    dialog.m_bWholeWord = storedWholeWord;
    dialog.m_sText = storedText;
    dialog.m_sNewText = storedNewText;
    TextPos start, end;
    GetSelection(start, end);
    // With a selection, the dialog starts in scope 0 over that block. The selection is remembered
    // in m_pushedStart/m_pushedEnd, which OnBufferUpdate shifts with every replacement, so it can
    // be restored afterwards.
    if (start < end) {
        m_selectionPushed = true;
        m_pushedStart = start;
        m_pushedEnd = end;
        dialog.m_nScope = 0;
        dialog.m_ptCurrentPos = dialog.m_ptBlockBegin = start;
        dialog.m_ptBlockEnd = end;
        dialog.m_bEnableScopeSelection = true;
    } else {
        // Without a selection, scope 1 starts at the cursor and the selection scope cannot be
        // chosen.
        dialog.m_nScope = 1;
        dialog.m_ptCurrentPos = m_cursor;
        dialog.m_bEnableScopeSelection = false;
    }
    // The selection stays drawn while the dialog has the focus.
    SetShowInactiveSelection(true);
    RunReplaceDialog(dialog);
    SetShowInactiveSelection(false);
    if (m_selectionPushed) {
        SetSelection(m_pushedStart, m_pushedEnd);
        m_selectionPushed = false;
    }
    // The dialog's final values are saved; each call gets the value read before the dialog as its
    // second argument.
    profile.SetValue(matchCaseKey, int(dialog.m_bMatchCase), int(storedMatchCase));
    profile.SetValue(wholeWordKey, int(dialog.m_bWholeWord), int(storedWholeWord));
    profile.SetValue(textKey, dialog.m_sText, storedText);
    profile.SetValue(newTextKey, dialog.m_sNewText, storedNewText);
}

void CKxEditView::RunReplaceDialog(CEditReplaceDlg& dialog)
{
    dialog.exec();
}

// ---- Typing

bool CKxEditView::OnTypedKey(QKeyEvent* event)
{
    // While the left or right mouse button is held, typed keys are swallowed but still reported as
    // handled.
    if (QApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton))
        return true;
    // Return and keypad Enter both insert a line break; any other key types its text, and TypeText
    // ignores empty text.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnEnter();
    else
        TypeText(event->text());
    return true;
}

// A syllable being composed shows at the cursor; the committed text is typed
// (in the script's encoding) where the composition stood.
void CKxEditView::inputMethodEvent(QInputMethodEvent* event)
{
    // The old preedit is cleared first, so the committed text goes in at the plain cursor; a new
    // preedit is shown only when the buffer is editable.
    SetPreedit(QString());
    if (!event->commitString().isEmpty())
        TypeText(event->commitString());
    SetPreedit(IsEditable() ? event->preeditString() : QString());
    event->accept();
}

QVariant CKxEditView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // The candidate window opens beside the caret.
        return CaretRect().translated(viewport()->pos());
    case Qt::ImFont:
        return GetTextFont();
    default:
        return CKxTextView::inputMethodQuery(query);
    }
}

void CKxEditView::OnEnter()
{
    CKxTextBuffer* buffer = GetTextBuffer();
    // In overwrite mode, Enter only moves to column 0 of the next line; on the last line it
    // inserts a break as usual.
    if (m_overwrite && m_cursor.y < GetLineCount() - 1) {
        PlaceCursor(TextPos{0, m_cursor.y + 1});
        return;
    }
    if (!buffer || !buffer->IsInitialized())
        return;
    // The group is opened before MayEdit, so deleting the selection and inserting the break undo
    // as one step.
    const bool opened = OpenGroup(false);
    if (MayEdit()) {
        DeleteSelection();
        int endLine = 0, endChar = 0;
        // Always a CR LF; AfterEditAction then adds the indentation.
        if (buffer->InsertText(this, m_cursor.y, m_cursor.x, "\r\n", endLine, endChar, UNDO_TYPING))
            PlaceCursor(TextPos{endChar, endLine});
    }
    CloseGroup(opened);
}

std::optional<QByteArray> CKxEditView::EncodeForEdit(const QString& text) const
{
    std::optional<QByteArray> bytes = EncodeText(text);
    if (!bytes) {
        QString lacking;
        // Each character of code 0x80 or higher is tried on its own, and those that fail are
        // listed in the message.
        for (const QChar c : text)
            if (c.unicode() >= 0x80 && !EncodeText(QString(c)))
                lacking += c;
        ShowMessageBox(QStringLiteral("\"%1\" cannot be written in this script's encoding (%2), so it was not put in. "
                                      "The script stays in %2.")
                           .arg(lacking, GetEncoding() == ScriptEncoding::Cp949 ? QStringLiteral("CP949") : QStringLiteral("UTF-8")));
    }
    // nullopt tells the callers to drop the whole text; nothing is inserted in part.
    return bytes;
}

void CKxEditView::TypeText(const QString& text)
{
    if (text.isEmpty() || !MayEdit())
        return;
    const std::optional<QByteArray> bytes = EncodeForEdit(text);
    if (!bytes)
        return;
    CKxTextBuffer* buffer = GetTextBuffer();
    // Letters join the group before them; a space starts a new one.
    const bool opened = OpenGroup(text != QStringLiteral(" "));
    TextPos at = m_cursor;
    // With a selection, the text goes where the selection began. In overwrite mode without a
    // selection, one character (possibly several bytes, through NextCharPos) is removed first. At
    // the end of a line nothing is overwritten.
    if (IsSelection()) {
        TextPos end;
        GetSelection(at, end);
        DeleteSelection();
    } else if (m_overwrite && m_cursor.x < GetLineLength(m_cursor.y)) {
        buffer->DeleteText(this, m_cursor.y, m_cursor.x, m_cursor.y, NextCharPos(m_cursor), UNDO_TYPING);
    }
    int endLine = 0, endChar = 0;
    if (buffer->InsertText(this, at.y, at.x, *bytes, endLine, endChar, UNDO_TYPING))
        PlaceCursor(TextPos{endChar, endLine});
    CloseGroup(opened);
}

void CKxEditView::AfterEditAction(int action, const QByteArray& text)
{
    // Runs only after a typed line break (OnEnter's CR LF with UNDO_TYPING), outside overwrite
    // mode and below the first line.
    if (!m_autoIndent || action != UNDO_TYPING || text != "\r\n" || m_overwrite || m_cursor.y == 0)
        return;
    const QByteArray above = GetLine(m_cursor.y - 1);
    int spaces = 0;
    // Only the leading spaces of the line above are copied, not tabs: above "    x=1" gives 4
    // spaces, and above "\tx" gives none.
    while (spaces < above.size() && above[spaces] == ' ')
        ++spaces;
    if (spaces == 0)
        return;
    int endLine = 0, endChar = 0;
    // This is a separate UNDO_AUTO_INDENT insert, with no source view passed.
    if (GetTextBuffer()->InsertText(nullptr, m_cursor.y, m_cursor.x, QByteArray(spaces, ' '), endLine, endChar,
                                    UNDO_AUTO_INDENT))
        PlaceCursor(TextPos{endChar, endLine});
}

// ---- Deleting

bool CKxEditView::DeleteSelection()
{
    TextPos start, end;
    GetSelection(start, end);
    // With no selection it returns false and changes nothing. Otherwise the cursor moves to the
    // start before the delete, so it stays valid.
    if (!(start < end))
        return false;
    PlaceCursor(start);
    GetTextBuffer()->DeleteText(this, start.y, start.x, end.y, end.x, UNDO_DELETE_SELECTION);
    return true;
}

void CKxEditView::OnDelete()
{
    TextPos start, end;
    GetSelection(start, end);
    // Without a selection, Delete removes one character; at the end of a line it joins the next
    // line by removing the break; at the very end of the text it does nothing.
    if (start == end) {
        if (end.x < GetLineLength(end.y))
            end.x = NextCharPos(end);
        else if (end.y < GetLineCount() - 1)
            end = TextPos{0, end.y + 1};
        else
            return;
    }
    PlaceCursor(start);
    GetTextBuffer()->DeleteText(this, start.y, start.x, end.y, end.x, UNDO_DELETE);
}

void CKxEditView::OnDeleteBack()
{
    if (IsSelection()) {
        OnDelete();
        return;
    }
    const TextPos end = m_cursor;
    TextPos start = end;
    // At column 0, Backspace joins the line to the one above unless m_backspaceStopsAtLineStart is
    // set; at the start of the text start equals end and nothing is deleted.
    if (end.x > 0)
        start.x = PrevCharPos(end);
    else if (end.y > 0 && !m_backspaceStopsAtLineStart)
        start = TextPos{GetLineLength(end.y - 1), end.y - 1};
    PlaceCursor(start);
    if (start < end)
        GetTextBuffer()->DeleteText(this, start.y, start.x, end.y, end.x, UNDO_BACKSPACE);
}

// ---- Indentation

// With a selection over several lines: widens it to whole lines, gives the
// first and last line to indent, and puts the cursor at its new end.
bool CKxEditView::BlockLines(int& first, int& last)
{
    TextPos start, end;
    GetSelection(start, end);
    // A selection within one line returns false, and callers treat it as an ordinary selection.
    if (!(start < end) || start.y == end.y)
        return false;
    first = start.y;
    start.x = 0;
    if (end.x > 0) {
        last = end.y;
        end = end.y == GetLineCount() - 1 ? TextPos{GetLineLength(end.y), end.y} : TextPos{0, end.y + 1};
    } else {
        last = end.y - 1;
    }
    m_anchor = start;
    SetSelection(start, end);
    SetCursorPos(end);
    EnsureVisible(end);
    return true;
}

void CKxEditView::OnTab()
{
    CKxTextBuffer* buffer = GetTextBuffer();
    int first = 0, last = 0;
    int endLine = 0, endChar = 0;
    if (IsSelection()) {
        TextPos start, end;
        GetSelection(start, end);
        // Across several lines, a tab goes in at column 0 of every line of the block in one group.
        // The scroll lock stops the horizontal scroll from moving on each insert. A selection
        // within one line falls through and is replaced by a tab.
        if (start.y != end.y) {
            const bool opened = OpenGroup(false);
            BlockLines(first, last);
            SetHorzScrollLock(true);
            for (int line = first; line <= last; ++line)
                buffer->InsertText(this, line, 0, "\t", endLine, endChar, UNDO_INDENT);
            SetHorzScrollLock(false);
            RecalcHorzScrollBar();
            CloseGroup(opened);
            return;
        }
    }
    // In overwrite mode Tab moves instead of inserting: it steps characters up to the next tab
    // stop and stops right after a tab character. With tab size 4 at display column 5 it takes 4 -
    // 5 % 4 = 3 steps.
    if (m_overwrite && m_cursor.x < GetLineLength(m_cursor.y)) {
        const int tab = std::max(1, GetTabSize());
        int steps = tab - CalculateActualOffset(m_cursor.y, m_cursor.x) % tab;
        const QByteArray line = GetLine(m_cursor.y);
        TextPos pos = m_cursor;
        while (steps-- > 0 && pos.x < line.size()) {
            const bool wasTab = line[pos.x] == '\t';
            pos.x = NextCharPos(pos);
            if (wasTab)
                break;
        }
        PlaceCursor(pos);
        return;
    }
    const bool opened = OpenGroup(false);
    DeleteSelection();
    if (buffer->InsertText(this, m_cursor.y, m_cursor.x, "\t", endLine, endChar, UNDO_TYPING))
        PlaceCursor(TextPos{endChar, endLine});
    CloseGroup(opened);
}

void CKxEditView::OnUntab()
{
    CKxTextBuffer* buffer = GetTextBuffer();
    const int tab = GetTabSize();
    TextPos start, end;
    GetSelection(start, end);
    if (start < end && start.y != end.y) {
        const bool opened = OpenGroup(false);
        int first = 0, last = 0;
        BlockLines(first, last);
        SetHorzScrollLock(true);
        for (int line = first; line <= last; ++line) {
            const QByteArray text = GetLine(line);
            int n = 0;
            // Each line loses up to tab-size leading spaces and then one tab. With tab size 4, "
            // \tx" loses 3 bytes and "      x" loses 4.
            while (n < tab && n < text.size() && text[n] == ' ')
                ++n;
            if (n < text.size() && text[n] == '\t')
                ++n;
            if (n > 0)
                buffer->DeleteText(this, line, 0, line, n, UNDO_INDENT);
        }
        SetHorzScrollLock(false);
        RecalcHorzScrollBar();
        CloseGroup(opened);
        return;
    }
    // Without a block, Untab only moves the cursor back to the previous tab stop: with tab size 4,
    // column 6 goes to 4 and column 8 goes to 4.
    if (m_cursor.x == 0 || tab <= 0)
        return;
    const int column = CalculateActualOffset(m_cursor.y, m_cursor.x);
    int target = column / tab * tab;
    if (target == column && column > 0)
        target -= tab;
    // Takes the first character whose cell starts at or beyond the stop and turns its index into a
    // byte offset.
    const KxLineLayout& layout = LayoutAtCell(m_cursor.y, target);
    int c = 0;
    while (c < layout.CharCount() && layout.cellStart[size_t(c)] < target)
        ++c;
    PlaceCursor(TextPos{layout.ByteOfChar(c), m_cursor.y});
}

// ---- Clipboard

void CKxEditView::PasteText(const QByteArray& text)
{
    if (!MayEdit())
        return;
    const bool opened = OpenGroup(false);
    DeleteSelection();
    int endLine = 0, endChar = 0;
    // Empty text still deletes the selection.
    if (!text.isEmpty()
        && GetTextBuffer()->InsertText(this, m_cursor.y, m_cursor.x, text, endLine, endChar, UNDO_PASTE))
        PlaceCursor(TextPos{endChar, endLine});
    CloseGroup(opened);
}

void CKxEditView::Paste()
{
    if (const auto bytes = EncodeForEdit(QApplication::clipboard()->text()))
        PasteText(*bytes);
}

void CKxEditView::Cut()
{
    TextPos start, end;
    GetSelection(start, end);
    if (!(start < end))
        return;
    // The range is copied to the clipboard before it is deleted; the cursor moves to its start
    // first.
    PutToClipboard(GetTextRange(start, end));
    PlaceCursor(start);
    GetTextBuffer()->DeleteText(this, start.y, start.x, end.y, end.x, UNDO_CUT);
}

bool CKxEditView::ReplaceSelectedText(const QByteArray& text)
{
    if (!IsEditable() || !IsSelection())
        return false;
    DeleteSelection();
    // The end starts at the cursor, so an empty replacement leaves an empty selection where the
    // text was; otherwise the new text ends up selected.
    int endLine = m_cursor.y, endChar = m_cursor.x;
    const TextPos start = m_cursor;
    if (!text.isEmpty())
        GetTextBuffer()->InsertText(this, start.y, start.x, text, endLine, endChar, UNDO_REPLACE);
    const TextPos end{endChar, endLine};
    m_anchor = start;
    SetSelection(start, end);
    SetCursorPos(end);
    EnsureVisible(end);
    return true;
}

int CKxEditView::ReplaceAllInBlock(const QByteArray& what, const QByteArray& replacement, int flags, TextPos begin,
                                   TextPos end, std::initializer_list<TextPos*> follow)
{
    CKxTextBuffer* buffer = GetTextBuffer();
    // An empty search text replaces nothing.
    if (!IsEditable() || what.isEmpty())
        return 0;
    const int replacementLength = int(replacement.size());
    int count = 0;
    TextPos last;
    // Stops at the last line of the text even when end.y lies beyond it.
    for (int y = begin.y; y <= end.y && y < GetLineCount(); ++y) {
        const QByteArray& line = buffer->PeekLine(y);
        // Only the end line is cut off at end.x, and only the begin line starts at begin.x.
        const int limit = y == end.y ? end.x : int(line.size());
        const std::vector<KxMatch> matches =
            KxReplaceAllMatches(line, GetEncoding(), what, replacement, flags, y == begin.y ? begin.x : 0, limit);
        // An end signal stops the run between lines (a line whose search it
        // cut short stays as it was) and the program ends without waiting.
        if (CTermSignals::Requested())
            break;
        if (matches.empty())
            continue;
        // Each line is rewritten once: the span from the first match to the end of the last match
        // is deleted and rebuilt. For "a-b-c" with "-" replaced by "+", the span is 1..4 and the
        // rebuilt text is "+b+".
        const int spanStart = matches.front().at;
        const int spanEnd = matches.back().at + matches.back().length;
        QByteArray text;
        text.reserve(spanEnd - spanStart + qsizetype(matches.size()) * replacementLength);
        for (int pos = spanStart; const KxMatch& match : matches) {
            text.append(line.constData() + pos, match.at - pos).append(replacement);
            pos = match.at + match.length;
        }
        // As each replacement would move a block end: one after the match
        // keeps its distance from the match's end, one inside goes behind
        // the new text.
        for (TextPos* pos : follow) {
            if (pos->y != y)
                continue;
            int shift = 0;
            for (const KxMatch& match : matches) {
                // at is where the match now stands after the earlier replacements on the line. For
                // a follow point at x 5 of "a-b-c", with matches at 1 and 3 replaced by "++", the
                // first match gives x 6, and the second (now at 4) gives x 7, the end of
                // "a++b++c".
                const int at = match.at + shift;
                if (pos->x > at)
                    pos->x = at + replacementLength + std::max(0, pos->x - (at + match.length));
                shift += replacementLength - match.length;
            }
        }
        buffer->DeleteText(this, y, spanStart, y, spanEnd, UNDO_DELETE_SELECTION);
        int endLine = y, endChar = spanStart;
        if (!text.isEmpty())
            buffer->InsertText(this, y, spanStart, text, endLine, endChar, UNDO_REPLACE);
        count += int(matches.size());
        last = TextPos{endChar, endLine};
    }
    if (count > 0) {
        // The last replacement made ends up selected, with the cursor at its end.
        const TextPos start{last.x - replacementLength, last.y};
        m_anchor = start;
        SetSelection(start, last);
        SetCursorPos(last);
        EnsureVisible(last);
    }
    return count;
}

void CKxEditView::AppendTextLine(const QString& text)
{
    CKxTextBuffer* buffer = GetTextBuffer();
    if (!buffer || !buffer->IsInitialized())
        return;
    const auto bytes = EncodeForEdit(text);
    if (!bytes)
        return;
    // Appending a line leaves the cursor where it was.
    const TextPos kept = m_cursor;
    buffer->AppendTextLine(*bytes);
    SetCursorPos(kept);
    viewport()->update();
}

void CKxEditView::OnBufferUpdate(CKxTextBufferListener* source, const CUpdateContext* context, unsigned bits, int line)
{
    CKxTextView::OnBufferUpdate(source, context, bits, line);
    // While the replace dialog runs, every edit shifts the remembered selection, so it keeps
    // covering the same text.
    if (m_selectionPushed && context) {
        context->AdjustPoint(m_pushedStart);
        context->AdjustPoint(m_pushedEnd);
    }
}

// ---- Drag and drop

void CKxEditView::OnDragSourceDone(Qt::DropAction action)
{
    // After a move drag out of this view, the dragged range m_dragBegin..m_dragEnd is deleted; a
    // copy drag (Ctrl) leaves it.
    if (IsDraggingOut() && action == Qt::MoveAction && m_dragBegin < m_dragEnd && IsEditable())
        GetTextBuffer()->DeleteText(this, m_dragBegin.y, m_dragBegin.x, m_dragEnd.y, m_dragEnd.x, UNDO_DRAG_AND_DROP);
}

bool CKxEditView::DropAccepted(const QMimeData* data) const
{
    return IsEditable() && !GetDisableDragAndDrop() && data && data->hasText();
}

static Qt::DropAction DropActionFor(Qt::KeyboardModifiers modifiers)
{
    // Ctrl held means copy; anything else means move.
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

// Files dragged from a file manager are opened, not inserted as text.
static QStringList DroppedFiles(const QMimeData* data)
{
    return data ? DiskPath::FilesOfUriList(data->data(QStringLiteral("text/uri-list"))) : QStringList();
}

void CKxEditView::dragEnterEvent(QDragEnterEvent* event)
{
    // Files are accepted whether or not the buffer is editable, because they are passed on through
    // filesDropped and not inserted.
    if (!DroppedFiles(event->mimeData()).isEmpty()) {
        HideDropCaret();
        event->acceptProposedAction();
        return;
    }
    // On entering, any text is accepted; editability is checked in dragMoveEvent and dropEvent.
    if (!event->mimeData()->hasText()) {
        HideDropCaret();
        event->ignore();
        return;
    }
    ShowDropCaret(event->position().toPoint());
    event->setDropAction(DropActionFor(event->modifiers()));
    event->accept();
}

void CKxEditView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    if (!DropAccepted(event->mimeData())) {
        HideDropCaret();
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    AutoScrollForDrop(point);
    ShowDropCaret(point);
    event->setDropAction(DropActionFor(event->modifiers()));
    event->accept();
}

void CKxEditView::dragLeaveEvent(QDragLeaveEvent*)
{
    HideDropCaret();
}

void CKxEditView::dropEvent(QDropEvent* event)
{
    HideDropCaret();
    if (const QStringList files = DroppedFiles(event->mimeData()); !files.isEmpty()) {
        event->acceptProposedAction();
        emit filesDropped(files);
        return;
    }
    // The action set here is what the source sees, so a move drag from this view then deletes its
    // original in OnDragSourceDone.
    if (DropAccepted(event->mimeData()) && DropText(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(DropActionFor(event->modifiers()));
        event->accept();
        return;
    }
    event->ignore();
}

void CKxEditView::ShowDropCaret(QPoint point)
{
    const TextPos pos = ClientToText(point);
    const QRect old = m_dropCaretRect;
    m_dropCaretRect = QRect();
    // The caret is hidden when the drop position is scrolled off to the left; the old and the new
    // rectangle are both repainted.
    if (CalculateActualOffset(pos.y, pos.x) >= GetFirstVisibleColumn()) {
        const QPoint at = TextToClient(pos);
        m_dropCaretRect = QRect(at.x(), at.y(), 2, GetLineHeight());
    }
    if (old != m_dropCaretRect) {
        viewport()->update(old);
        viewport()->update(m_dropCaretRect);
    }
}

void CKxEditView::HideDropCaret()
{
    if (m_dropCaretRect.isNull())
        return;
    viewport()->update(m_dropCaretRect);
    m_dropCaretRect = QRect();
}

void CKxEditView::AutoScrollForDrop(QPoint point)
{
    const QRect client = viewport()->rect();
    const int border = 5;
    bool scrolled = true;
    // Within 5 pixels of an edge the view scrolls one step, with the left edge measured from the
    // end of the margin. The caret is hidden because the text under it has moved.
    if (point.y() < client.top() + border)
        ScrollUp();
    else if (point.y() >= client.bottom() - border)
        ScrollDown();
    else if (point.x() < client.left() + GetMarginWidth() + border)
        ScrollLeft();
    else if (point.x() >= client.right() - border)
        ScrollRight();
    else
        scrolled = false;
    if (scrolled)
        HideDropCaret();
}

bool CKxEditView::DropText(const QMimeData* data, QPoint point)
{
    const TextPos pos = ClientToText(point);
    // A drop inside the view's own dragged selection only moves the cursor, and returning false
    // keeps the source text from being deleted.
    if (IsDraggingOut() && IsInsideSelection(pos)) {
        PlaceCursor(pos);
        return false;
    }
    const QByteArray text = EncodeForEdit(data->text()).value_or(QByteArray());
    int endLine = 0, endChar = 0;
    // Text that cannot be encoded becomes empty (after EncodeForEdit's message), and the drop is
    // refused.
    if (text.isEmpty()
        || !GetTextBuffer()->InsertText(this, pos.y, pos.x, text, endLine, endChar, UNDO_DRAG_AND_DROP))
        return false;
    const TextPos end{endChar, endLine};
    m_anchor = pos;
    SetSelection(pos, end);
    SetCursorPos(end);
    EnsureVisible(end);
    return true;
}
