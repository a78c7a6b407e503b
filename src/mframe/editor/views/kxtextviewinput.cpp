// Caret, selection, scrolling, keys, mouse and buffer notifications of the text view.
#include "kxcommands.h"
#include "kxtextview.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include "editor/wordchars.h"
#include <algorithm>
#include <tuple>

// ---- Positions

void CKxTextView::PrepareSelBounds()
{
    // The stored ends may be in either order, since the anchor can lie after the cursor when a
    // selection grows backwards. This copies them into m_drawSelStart/m_drawSelEnd with start <=
    // end. SetSelection does not update those copies, so every reader of the draw bounds calls
    // this first.
    m_drawSelStart = std::min(m_selStart, m_selEnd);
    m_drawSelEnd = std::max(m_selStart, m_selEnd);
}

void CKxTextView::GetSelection(TextPos& start, TextPos& end)
{
    PrepareSelBounds();
    start = m_drawSelStart;
    end = m_drawSelEnd;
}

bool CKxTextView::IsInsideSelBounds(TextPos pos) const
{
    // The range is half-open: the start counts as inside and the end does not. An empty selection
    // (start equal to end) therefore contains no position.
    return !(pos < m_drawSelStart) && pos < m_drawSelEnd;
}

bool CKxTextView::IsInsideSelection(TextPos pos)
{
    PrepareSelBounds();
    return IsInsideSelBounds(pos);
}

void CKxTextView::SetSelection(TextPos start, TextPos end)
{
    if (!(start == m_selStart)) {
        InvalidateLines(start.y, end.y);
        InvalidateLines(m_selStart.y, m_selEnd.y);
    } else if (!(end == m_selEnd)) {
        InvalidateLines(end.y, m_selEnd.y);
    }
    m_selStart = start;
    m_selEnd = end;
    // Copy's enabled state depends on the selection, so the actions are refreshed on every change.
    UpdateActions();
}

void CKxTextView::SetCursorPos(TextPos pos)
{
    m_cursor = pos;
    // The remembered column is a display cell, not a byte index; line up and line down use it to
    // come back to the same screen column.
    m_rememberedColumn = CalculateActualOffset(pos.y, pos.x);
    UpdateCaret();
}

void CKxTextView::PlaceCursor(TextPos pos)
{
    m_anchor = pos;
    SetSelection(pos, pos);
    SetCursorPos(pos);
    EnsureVisible(pos);
}

int CKxTextView::CalculateActualOffset(int line, int charIndex)
{
    // Positions hold byte offsets into the line. The line layout maps a byte offset to the display
    // cell where that character starts, so tabs and wide characters count by their drawn width.
    return LayoutAtByte(line, charIndex).CellOfByte(charIndex);
}

// This is the inverse of CalculateActualOffset and returns a byte offset for a display column. It
// finds the first character whose cell span ends at or past the column. It snaps before that
// character unless the column is within half a tab of the span's end. With tab size 4 and a tab
// filling cells 0 to 4: column 1 gives 4-2 >= 1, so the offset before the tab; column 3 gives 2 >=
// 3 false, so the offset after it. A column past the text gives the line length.
int CKxTextView::ApproxActualOffset(int line, int column)
{
    if (column <= 0)
        return 0;
    const KxLineLayout& layout = LayoutAtCell(line, column);
    for (int c = 0; c < layout.CharCount(); ++c) {
        const int end = layout.cellStart[size_t(c) + 1];
        if (end >= column)
            return end - m_tabSize / 2 >= column ? layout.ByteOfChar(c) : layout.ByteOfChar(c + 1);
    }
    return GetLineLength(line);
}

TextPos CKxTextView::ClientToText(QPoint point)
{
    const int count = GetLineCount();
    // The line comes from the pixel row plus the first visible line, clamped to existing lines.
    // The column is the pixel column right of the margin plus the first visible column, never
    // below 0.
    const int line = std::clamp(point.y() / GetLineHeight() + m_firstLine, 0, count - 1);
    const int column = std::max(0, (point.x() - GetMarginWidth()) / GetCharWidth() + m_firstColumn);
    const KxLineLayout& layout = LayoutAtCell(line, column + 1);
    // Returns the start byte of the character whose cells cover the column, so a click anywhere on
    // a tab maps to before it. Columns beyond the text map to the line's end.
    for (int c = 0; c < layout.CharCount(); ++c)
        if (layout.cellStart[size_t(c) + 1] > column)
            return TextPos{layout.ByteOfChar(c), line};
    return TextPos{GetLineLength(line), line};
}

// Mouse positions land on the nearer character boundary.
TextPos CKxTextView::HalfAdjusted(QPoint point)
{
    // For example, with characters 8 pixels wide, a click 13 pixels into the text area becomes 17,
    // which is column 2. That is the boundary after the second character, because the click was in
    // that character's right half.
    return ClientToText(point + QPoint(GetCharWidth() / 2, 0));
}

QPoint CKxTextView::TextToClient(TextPos pos)
{
    // The result can be negative or beyond the viewport when the position is scrolled out of view.
    return QPoint((CalculateActualOffset(pos.y, pos.x) - m_firstColumn) * GetCharWidth() + GetMarginWidth(),
                  (pos.y - m_firstLine) * GetLineHeight());
}

int CKxTextView::PrevCharPos(TextPos pos)
{
    // Stepping by layout boundaries keeps a multi-byte character whole, so the caret never lands
    // inside one.
    return LayoutAtByte(pos.y, pos.x).PrevBoundary(pos.x);
}

int CKxTextView::NextCharPos(TextPos pos)
{
    return LayoutAtByte(pos.y, pos.x).NextBoundary(pos.x);
}

TextPos CKxTextView::WordToLeft(TextPos pos)
{
    // Moves back over word characters only, and stays on the same line. If the character before
    // the position is not a word character, the position is returned unchanged.
    return TextPos{WalkLine(pos.y, pos.x, [&](const KxLineLayout& layout) {
                       int c = layout.CharOfByte(pos.x);
                       while (c > 0 && IsWordChar(layout.CodePoint(c - 1)))
                           --c;
                       return layout.ByteOfChar(c);
                   }),
                   pos.y};
}

TextPos CKxTextView::WordToRight(TextPos pos)
{
    // The mirror of WordToLeft: moves forward while word characters follow, and stops at the
    // line's end.
    return TextPos{WalkLine(pos.y, pos.x, [&](const KxLineLayout& layout) {
                       int c = layout.CharOfByte(pos.x);
                       while (c < layout.CharCount() && IsWordChar(layout.CodePoint(c)))
                           ++c;
                       return layout.ByteOfChar(c);
                   }),
                   pos.y};
}

TextPos CKxTextView::LineBreakOf(int line) const
{
    // Gives the position just past a line including its line break: the start of the next line, or
    // the end of the last line, which has no break. Margin selection uses it so a selected line
    // takes its break with it.
    return line < GetLineCount() - 1 ? TextPos{0, line + 1} : TextPos{GetLineLength(line), line};
}

QString CKxTextView::GetPositionText() const
{
    return m_positionText;
}

QString CKxTextView::GetCRLFModeText() const
{
    // With no buffer, or a buffer that is not initialized, the status fields get empty text.
    if (!m_buffer || !m_buffer->IsInitialized())
        return QString();
    return LineEndNameOfMode(m_buffer->GetCRLFMode());
}

QString CKxTextView::GetReadingText() const
{
    return m_buffer && m_buffer->IsInitialized() ? StoredEncodingName(m_buffer->GetReading()) : QString();
}

QString CKxTextView::GetReadOnlyText() const
{
    return m_buffer && m_buffer->IsInitialized() && m_buffer->IsReadOnly() ? QStringLiteral("Read-only") : QString();
}

// ---- Caret

void CKxTextView::UpdateCaret()
{
    // The caret rectangle stays empty when the view is unfocused, hidden, or scrolled horizontally
    // past the caret's column. Otherwise it is 2 pixels wide and shifted right by the width of any
    // pending input-method text.
    const QRect old = m_caretRect;
    m_caretRect = QRect();
    if (m_focused && !m_caretHidden && CalculateActualOffset(m_cursor.y, m_cursor.x) >= m_firstColumn) {
        const QPoint at = TextToClient(m_cursor);
        m_caretRect = QRect(at.x() + PreeditWidth(), at.y(), 2, GetLineHeight());
    }
    // Repainting both the old and new rectangles erases the caret at its former place. Setting the
    // blink phase on makes a moved caret show at once.
    if (old != m_caretRect) {
        viewport()->update(old);
        viewport()->update(m_caretRect);
        m_blinkOn = true;
    }
    // The column shown counts characters, not bytes or cells, and adds the layout's firstChar to
    // that count. Both line and column are shown 1-based, and the signal fires only when the text
    // actually changes.
    const KxLineLayout& layout = LayoutAtByte(m_cursor.y, m_cursor.x);
    const int character = layout.firstChar + layout.CharOfByte(m_cursor.x);
    const QString text = QStringLiteral("Ln %1, Col %2").arg(m_cursor.y + 1).arg(character + 1);
    if (text != m_positionText) {
        m_positionText = text;
        emit positionTextChanged(text);
    }
    // A text's line-end style, reading and write protection change only
    // with the text, and every new text puts the caret back at its start.
    using Changed = void (CKxTextView::*)(const QString&);
    // Each entry pairs the current value with its cached copy and the signal to emit, so one loop
    // updates the three status fields.
    const std::tuple<QString, QString*, Changed> shown[] = {
        {GetCRLFModeText(), &m_lineEndText, &CKxTextView::lineEndTextChanged},
        {GetReadingText(), &m_readingText, &CKxTextView::readingTextChanged},
        {GetReadOnlyText(), &m_readOnlyText, &CKxTextView::readOnlyTextChanged},
    };
    for (const auto& [now, kept, changed] : shown) {
        if (now != *kept) {
            *kept = now;
            // Calls the signal through its member-function pointer.
            emit(this->*changed)(now);
        }
    }
}

void CKxTextView::ShowCursor()
{
    m_caretHidden = false;
    UpdateCaret();
}

void CKxTextView::HideCursor()
{
    m_caretHidden = true;
    UpdateCaret();
}

void CKxTextView::SetShowInactiveSelection(bool on)
{
    // The look of the selection depends on this setting, so its lines are repainted at once.
    m_showInactiveSelection = on;
    PrepareSelBounds();
    InvalidateLines(m_drawSelStart.y, m_drawSelEnd.y);
}

void CKxTextView::InvalidateLines(int first, int last)
{
    const int lineHeight = GetLineHeight();
    const int width = viewport()->width();
    if (last == -1) {
        const int top = (first - m_firstLine) * lineHeight;
        viewport()->update(QRect(0, std::max(0, top), width, viewport()->height()));
        return;
    }
    // The line pair may come in either order.
    if (last < first)
        std::swap(first, last);
    const int top = (first - m_firstLine) * lineHeight;
    const int bottom = (last - m_firstLine + 1) * lineHeight;
    if (bottom > 0 && top < viewport()->height())
        viewport()->update(QRect(0, top, width, bottom - top));
}

// ---- Scrolling

void CKxTextView::EnsureVisible(TextPos pos)
{
    const int screenLines = GetScreenLines();
    int first = m_firstLine;
    if (pos.y >= first + screenLines)
        first = pos.y - screenLines + 1;
    if (pos.y < first)
        first = pos.y;
    first = std::clamp(first, 0, GetLineCount() - 1);
    if (first != m_firstLine)
        ScrollToLine(first);
    // Horizontally the test is strict: the caret may sit at exactly the first column plus the
    // screen width, just after the last visible cell, without scrolling.
    const int column = CalculateActualOffset(pos.y, pos.x);
    const int screenChars = GetScreenChars();
    int firstColumn = m_firstColumn;
    if (column > firstColumn + screenChars)
        firstColumn = column - screenChars;
    if (column < firstColumn)
        firstColumn = column;
    firstColumn = std::max(0, std::min(firstColumn, GetMaxLineLength() - 1));
    if (firstColumn != m_firstColumn) {
        ScrollToChar(firstColumn);
        // ScrollToChar only moves the caret rectangle, so UpdateCaret recomputes it, including
        // hiding it when it falls left of the first column.
        UpdateCaret();
    }
}

void CKxTextView::ScrollToLine(int newFirst, bool noSmoothing, bool trackBar)
{
    if (newFirst == m_firstLine)
        return;
    const int lineHeight = GetLineHeight();
    auto moveTo = [&](int target) {
        // dy is positive when scrolling up, because the content moves down.
        const int dy = (m_firstLine - target) * lineHeight;
        m_firstLine = target;
        // Pixels are moved with a blit only on the first scroll since the flag was last cleared,
        // and only for less than a full viewport. Any other case repaints the whole viewport. The
        // caret rectangle moves with the blitted pixels so it stays on its text.
        if (!m_scrolledSincePaint && std::abs(dy) < viewport()->height()) {
            viewport()->scroll(0, dy);
            m_caretRect.translate(0, dy);
        } else {
            viewport()->update();
        }
        m_scrolledSincePaint = true;
        // With trackBar set, only the scroll bar's thumb is moved, not its range.
        if (trackBar)
            RecalcVertScrollBar(true);
    };
    if (noSmoothing || !m_smoothScroll) {
        moveTo(newFirst);
    } else {
        // Smooth scrolling moves in steps of a sixth of the distance plus one, painting each step
        // at once. For example, 30 lines go in steps of 6, giving five painted frames.
        const int step = std::abs(newFirst - m_firstLine) / 6 + 1;
        while (m_firstLine != newFirst) {
            moveTo(m_firstLine < newFirst ? std::min(newFirst, m_firstLine + step) : std::max(newFirst, m_firstLine - step));
            viewport()->repaint();
        }
    }
    UpdateCaret();
}

void CKxTextView::ScrollToChar(int newFirst, bool trackBar)
{
    if (newFirst == m_firstColumn)
        return;
    // Only the text area right of the margin is shifted, so the gutter stays in place.
    const int dx = (m_firstColumn - newFirst) * GetCharWidth();
    m_firstColumn = newFirst;
    const int margin = GetMarginWidth();
    const QRect textArea(margin, 0, viewport()->width() - margin, viewport()->height());
    if (std::abs(dx) < textArea.width())
        viewport()->scroll(dx, 0, textArea);
    else
        viewport()->update(textArea);
    // The caret rectangle is moved even when the area is fully repainted. The caret itself is not
    // recomputed here; callers run UpdateCaret.
    m_caretRect.translate(dx, 0);
    if (trackBar)
        RecalcHorzScrollBar(true);
}

void CKxTextView::ScrollUp()
{
    // The first line never goes past the last line of the text.
    if (m_firstLine > 0)
        ScrollToLine(m_firstLine - 1);
}

void CKxTextView::ScrollDown()
{
    if (m_firstLine < GetLineCount() - 1)
        ScrollToLine(m_firstLine + 1);
}

void CKxTextView::ScrollLeft()
{
    if (m_firstColumn > 0) {
        ScrollToChar(m_firstColumn - 1);
        UpdateCaret();
    }
}

void CKxTextView::ScrollRight()
{
    // The first column stays below the longest line's display length.
    if (m_firstColumn < GetMaxLineLength() - 1) {
        ScrollToChar(m_firstColumn + 1);
        UpdateCaret();
    }
}

void CKxTextView::SetBar(QScrollBar* bar, int maximum, int page, int value)
{
    // Changing a bar's range or value makes Qt call scrollContentsBy. The flag tells that handler
    // to ignore these changes instead of scrolling the view again.
    m_settingBars = true;
    bar->setRange(0, maximum);
    // One page step is one unit less than a screen, so paging keeps one line or column of overlap.
    bar->setPageStep(std::max(1, page - 1));
    bar->setValue(value);
    bar->setEnabled(maximum > 0);
    m_settingBars = false;
}

// One scroll bar over `total` units of which `screen` fit; when everything
// fits again the view goes back to its start.
void CKxTextView::RecalcScrollBar(QScrollBar* bar, int& first, int total, int screen, bool positionOnly)
{
    // With positionOnly set, only the thumb follows `first`, and the range is left alone.
    if (positionOnly) {
        m_settingBars = true;
        bar->setValue(first);
        m_settingBars = false;
        return;
    }
    if (screen >= total && first > 0) {
        first = 0;
        viewport()->update();
        UpdateCaret();
    }
    // The range covers how far the view can scroll. For example, 100 lines with 30 on screen give
    // a range of 0 to 70, and the bar is disabled when everything fits.
    SetBar(bar, std::max(0, total - screen), screen, first);
}

void CKxTextView::RecalcVertScrollBar(bool positionOnly)
{
    // A full recalculation may be put off while the view is hidden; moving the thumb alone always
    // happens.
    if (!positionOnly && PutOffBars())
        return;
    RecalcScrollBar(verticalScrollBar(), m_firstLine, GetLineCount(), GetScreenLines(), positionOnly);
}

void CKxTextView::RecalcHorzScrollBar(bool positionOnly)
{
    if (!positionOnly && PutOffBars())
        return;
    RecalcScrollBar(horizontalScrollBar(), m_firstColumn, GetMaxLineLength(), GetScreenChars(), positionOnly);
}

// Reached when the user moves a bar. Qt's pixel deltas are ignored and both bar values are read
// directly. Smoothing is off, and the bars are not updated back, so they don't fight the user's
// drag.
void CKxTextView::scrollContentsBy(int, int)
{
    if (m_settingBars)
        return;
    ScrollToLine(verticalScrollBar()->value(), true, false);
    ScrollToChar(horizontalScrollBar()->value(), false);
    UpdateCaret();
}

void CKxTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Both cached screen sizes are reset to -1 before the bars are recalculated, since both depend
    // on the viewport size.
    m_screenLines = m_screenChars = -1;
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
}

void CKxTextView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // std::exchange clears the stale flag, so the bars put off while the view was hidden are
    // recalculated only once.
    if (std::exchange(m_barsStale, false)) {
        RecalcVertScrollBar();
        RecalcHorzScrollBar();
    }
}

bool CKxTextView::PutOffBars()
{
    // Deferral happens only when m_requestedFont is set and the view is hidden. The stale flag
    // then has showEvent do the work later.
    if (!m_requestedFont || isVisible())
        return false;
    m_barsStale = true;
    return true;
}

void CKxTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update();
}

// Wheel deltas are summed, so hi-res wheels and touchpads (deltas other than
// one notch of 120) scroll too: 3 lines per notch.
void CKxTextView::wheelEvent(QWheelEvent* event)
{
    // For example, two deltas of 60 give no notch and then one notch, scrolling 3 lines up. A
    // delta of -130 gives one notch down and leaves -10, because integer division truncates toward
    // zero.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches != 0) {
        const int target = std::clamp(m_firstLine - notches * 3, 0, GetLineCount() - 1);
        ScrollToLine(target, true, true);
    }
    // The event is always accepted, so it does not pass on to a parent even when the view is
    // already at its limit.
    event->accept();
}

// ---- Commands

bool CKxTextView::ExecuteCommand(int id)
{
    // A disabled command is not run and reports false. After a command runs, the actions are
    // refreshed because the command may change what is enabled.
    if (!IsCommandEnabled(id))
        return false;
    const bool handled = OnCommand(id);
    UpdateActions();
    return handled;
}

bool CKxTextView::IsCommandEnabled(int id)
{
    // Commands not listed here are always enabled.
    switch (id) {
    case ID_EDIT_COPY:
        return IsSelection();
    case ID_EDIT_REPEAT:
    case ID_EDIT_FIND_PREVIOUS:
        return m_lastSearchValid;
    case ID_EDIT_NEXT_BREAKPOINT:
    case ID_EDIT_PREV_BREAKPOINT:
    case ID_EDIT_CLEAR_BREAKPOINTS:
        return m_breakpointsExist;
    default:
        return true;
    }
}

bool CKxTextView::OnCommand(int id)
{
    // Move commands come first, and their extend variants are handled by MoveCommand as well. Ids
    // the view does not handle itself go to OnToolCommand.
    if (IsMoveCommand(id)) {
        MoveCommand(id);
        return true;
    }
    switch (id) {
    case ID_EDIT_SCROLL_UP:
        ScrollUp();
        return true;
    case ID_EDIT_SCROLL_DOWN:
        ScrollDown();
        return true;
    case ID_EDIT_SELECT_ALL:
        SelectAll();
        return true;
    case ID_EDIT_COPY:
        Copy();
        return true;
    default:
        return OnToolCommand(id);
    }
}

QAction* CKxTextView::GetAction(int id)
{
    // One QAction is created per id, on first request, and cached in m_actions. An id missing from
    // the command table gives null.
    if (QAction* existing = m_actions.value(id))
        return existing;
    const KxCommandInfo* info = FindKxCommand(id);
    if (!info)
        return nullptr;
    auto* action = new QAction(this);
    QList<QKeySequence> keys;
    for (QKeyCombination key : info->keys)
        keys.append(QKeySequence(key));
    action->setShortcuts(keys);
    // The shortcuts fire only while focus is in this view or its children, so several views don't
    // claim the same keys.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setCheckable(id == ID_EDIT_SWITCH_OVRMODE);
    // Triggering goes through ExecuteCommand, so the enabled check also guards shortcut use.
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    m_actions.insert(id, action);
    UpdateActions();
    return action;
}

void CKxTextView::UpdateActions()
{
    // While the buffer has an undo group open, the refresh is put off to the event loop, with at
    // most one queued at a time. The queued call checks again, so it keeps deferring until the
    // group is closed.
    if (m_buffer && m_buffer->IsUndoGroupOpen()) {
        if (!m_actionsUpdateQueued) {
            m_actionsUpdateQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_actionsUpdateQueued = false;
                UpdateActions();
            }, Qt::QueuedConnection);
        }
        return;
    }
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        QAction* action = it.value();
        action->setEnabled(IsCommandEnabled(it.key()));
        action->setText(CommandText(it.key()));
        if (action->isCheckable())
            action->setChecked(IsCommandChecked(it.key()));
    }
}

QString CKxTextView::CommandText(int id)
{
    // Asked after every edit: the key's text is worked out once per command.
    static QHash<int, QString> texts;
    // The cache is static, so all views share it. An id missing from the command table is not
    // cached and is looked up again each time.
    const auto known = texts.constFind(id);
    if (known != texts.constEnd())
        return *known;
    const KxCommandInfo* info = FindKxCommand(id);
    if (!info)
        return QString();
    QString text = info->text;
    // The first key of the command is added after a tab, in the platform's native text, to be
    // shown as the menu entry's shortcut.
    if (!info->keys.empty())
        text += QLatin1Char('\t') + QKeySequence(info->keys.front()).toString(QKeySequence::NativeText);
    return texts[id] = text;
}

// ---- Keyboard

bool CKxTextView::event(QEvent* event)
{
    // Accepting the override for keys bound to a command, and for typed text, keeps window and
    // application shortcuts from taking them. They then arrive here as key presses.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (KxCommandForKey(key->keyCombination()) || IsTypedKey(key)) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab would otherwise go to focus navigation before keyPressEvent is called,
        // so they are handed over directly.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool CKxTextView::IsTypedKey(const QKeyEvent* event) const
{
    // Shift alone still counts as typing; Ctrl, Alt and Meta never do.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return true;
    const QString text = event->text();
    // Return and Enter count as typed. Otherwise the first character must be printable: not a
    // control code below 0x20 and not DEL.
    return !text.isEmpty() && text.front().unicode() >= 0x20 && text.front().unicode() != 0x7F;
}

void CKxTextView::keyPressEvent(QKeyEvent* event)
{
    // A key binding wins over typed text. A typed key that OnTypedKey declines falls through to
    // the base class.
    if (const int id = KxCommandForKey(event->keyCombination())) {
        ExecuteCommand(id);
        event->accept();
        return;
    }
    if (IsTypedKey(event) && OnTypedKey(event)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CKxTextView::FinishMove(bool extend)
{
    // Any finished move resets the remembered column to the cursor's cell. Vertical moves save and
    // restore it around this call.
    m_rememberedColumn = CalculateActualOffset(m_cursor.y, m_cursor.x);
    EnsureVisible(m_cursor);
    UpdateCaret();
    // A plain move brings the anchor along, while an extending move keeps it, so the selection
    // runs from anchor to cursor.
    if (!extend)
        m_anchor = m_cursor;
    SetSelection(m_anchor, m_cursor);
}

void CKxTextView::MoveCommand(int id)
{
    // The low bit of the id selects the selection-extending variant of a move, and clearing it
    // gives the plain command used below.
    const bool extend = id & 1;
    const int base = id & ~1;
    PrepareSelBounds();
    // A plain move with a non-empty selection first collapses the selection to one of its ends
    // instead of moving from the cursor.
    const bool collapse = !extend && m_drawSelStart < m_drawSelEnd;
    const int count = GetLineCount();
    TextPos& cur = m_cursor;
    switch (base) {
    case ID_EDIT_CHAR_LEFT:
    case ID_EDIT_WORD_LEFT:
        if (collapse) {
            cur = m_drawSelStart;
        } else if (base == ID_EDIT_CHAR_LEFT) {
            // At column 0, moving left wraps to the end of the previous line; at the very start of
            // the text it stays put.
            if (cur.x > 0)
                cur.x = PrevCharPos(cur);
            else if (cur.y > 0)
                cur = TextPos{GetLineLength(cur.y - 1), cur.y - 1};
        } else {
            // At the very start of the text nothing changes, and the selection is left as it was.
            // At a line start the walk begins from the end of the previous line, so the cursor
            // lands on that line's last word.
            if (cur.x == 0 && cur.y == 0)
                return;
            if (cur.x == 0)
                cur = TextPos{GetLineLength(cur.y - 1), cur.y - 1};
            // Spaces before the position are skipped, then either a run of word characters or a
            // run of other non-space characters. Only ' ' counts as a space here. For example,
            // "foo  bar|" goes to "foo  |bar", and "a+= |" goes to "a|+= ".
            cur.x = WalkLine(cur.y, cur.x, [&](const KxLineLayout& layout) {
                int c = layout.CharOfByte(cur.x);
                while (c > 0 && layout.CodePoint(c - 1) == ' ')
                    --c;
                if (c > 0 && IsWordChar(layout.CodePoint(c - 1))) {
                    while (c > 0 && IsWordChar(layout.CodePoint(c - 1)))
                        --c;
                } else {
                    while (c > 0 && !IsWordChar(layout.CodePoint(c - 1)) && layout.CodePoint(c - 1) != ' ')
                        --c;
                }
                return layout.ByteOfChar(c);
            });
        }
        break;
    case ID_EDIT_CHAR_RIGHT:
        if (collapse)
            cur = m_drawSelEnd;
        else if (cur.x < GetLineLength(cur.y))
            cur.x = NextCharPos(cur);
        else if (cur.y < count - 1)
            cur = TextPos{0, cur.y + 1};
        break;
    case ID_EDIT_WORD_RIGHT: {
        if (collapse) {
            cur = m_drawSelEnd;
            break;
        }
        // At the end of the last line the command does nothing and the selection is left as it
        // was. At the end of any other line it continues from the next line's start.
        if (cur.x == GetLineLength(cur.y)) {
            if (cur.y == count - 1)
                return;
            cur = TextPos{0, cur.y + 1};
        }
        if (cur.x == GetLineLength(cur.y)) { // an empty line: one more step right
            if (cur.y < count - 1)
                cur = TextPos{0, cur.y + 1};
            break;
        }
        // A run of word characters, or a run of other non-space characters, is passed over, then
        // any following spaces. For example, from the start of "foo  bar" the cursor goes to byte
        // 5.
        cur.x = WalkLine(cur.y, cur.x, [&](const KxLineLayout& layout) {
            int c = layout.CharOfByte(cur.x);
            if (IsWordChar(layout.CodePoint(c))) {
                while (c < layout.CharCount() && IsWordChar(layout.CodePoint(c)))
                    ++c;
            } else {
                while (c < layout.CharCount() && !IsWordChar(layout.CodePoint(c)) && layout.CodePoint(c) != ' ')
                    ++c;
            }
            while (c < layout.CharCount() && layout.CodePoint(c) == ' ')
                ++c;
            return layout.ByteOfChar(c);
        });
        break;
    }
    case ID_EDIT_LINE_UP:
    case ID_EDIT_LINE_DOWN: {
        const bool up = base == ID_EDIT_LINE_UP;
        if (collapse)
            cur = up ? m_drawSelStart : m_drawSelEnd;
        if (up ? cur.y > 0 : cur.y < count - 1) {
            // The remembered column is -1 when none has been set, and is then taken from the
            // cursor. This lets a pass through short lines return to the original column. For
            // example, starting at cell 20 and moving down over a 5-character line lands at its
            // end, and the next move down returns to cell 20.
            if (m_rememberedColumn == -1)
                m_rememberedColumn = CalculateActualOffset(cur.y, cur.x);
            cur.y += up ? -1 : 1;
            cur.x = std::min(ApproxActualOffset(cur.y, m_rememberedColumn), GetLineLength(cur.y));
        }
        const int remembered = m_rememberedColumn;
        FinishMove(extend);
        // FinishMove would overwrite the remembered column with the clipped one, so the saved
        // value is put back.
        m_rememberedColumn = remembered;
        return;
    }
    case ID_EDIT_PAGE_UP:
    case ID_EDIT_PAGE_DOWN: {
        // A page is one line less than the screen. The view and the cursor move by the same
        // amount, each clamped to the text.
        const int delta = (GetScreenLines() - 1) * (base == ID_EDIT_PAGE_UP ? -1 : 1);
        const int first = std::clamp(m_firstLine + delta, 0, count - 1);
        if (first != m_firstLine)
            ScrollToLine(first);
        cur.y = std::clamp(cur.y + delta, 0, count - 1);
        cur.x = std::min(cur.x, GetLineLength(cur.y));
        const KxLineLayout& layout = LayoutAtByte(cur.y, cur.x);
        // After clamping to the new line's length, the offset is snapped to a character boundary,
        // so it never ends inside a multi-byte character.
        cur.x = layout.ByteOfChar(layout.CharOfByte(cur.x));
        break;
    }
    case ID_EDIT_LINE_END:
        cur.x = GetLineLength(cur.y);
        break;
    case ID_EDIT_HOME: {
        const QByteArray line = GetLine(cur.y);
        int firstNonSpace = 0;
        while (firstNonSpace < line.size() && line[firstNonSpace] == ' ')
            ++firstNonSpace;
        // Home switches between the first non-space character and column 0, and only ' ' counts as
        // a space. For example, on "    x" the cursor goes from 5 to 4, then to 0, then back to 4.
        // A line of only spaces always goes to 0.
        cur.x = (firstNonSpace == line.size() || cur.x == firstNonSpace) ? 0 : firstNonSpace;
        break;
    }
    case ID_EDIT_TEXT_BEGIN:
        cur = TextPos{};
        break;
    case ID_EDIT_TEXT_END:
        cur = TextPos{GetLineLength(count - 1), count - 1};
        break;
    }
    FinishMove(extend);
}

void CKxTextView::SelectAll()
{
    const int last = GetLineCount() - 1;
    // The cursor goes to the end of the last line, and the selection spans the whole text.
    m_cursor = TextPos{GetLineLength(last), last};
    SetSelection(TextPos{}, m_cursor);
    UpdateCaret();
}

// ---- Mouse

void CKxTextView::StartMouseSelection(bool wordMode, bool lineMode)
{
    m_mouseSelecting = true;
    m_wordMode = wordMode;
    m_lineMode = lineMode;
    // Grabbing the mouse keeps move events coming while the pointer is outside the viewport. The
    // timer drives the automatic scrolling while dragging there.
    viewport()->grabMouse();
    m_selectionTimer.start(kSelectionTimerMs, this);
}

void CKxTextView::StopMouseSelection()
{
    // The grab is released only if a selection drag had taken it.
    if (m_mouseSelecting)
        viewport()->releaseMouse();
    m_mouseSelecting = m_wordMode = m_lineMode = false;
    m_selectionTimer.stop();
}

void CKxTextView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        const TextPos pos = HalfAdjusted(point);
        PrepareSelBounds();
        // A right click outside the selection moves the caret there and drops the selection. A
        // click inside keeps the selection for whatever the base class does with the press.
        if (!IsInsideSelBounds(pos)) {
            m_anchor = pos;
            SetSelection(pos, pos);
            SetCursorPos(pos);
            EnsureVisible(pos);
        }
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Clicks in the margin select whole lines, and Ctrl with such a click selects everything.
    if (point.x() < GetMarginWidth()) {
        if (ctrl) {
            SelectAll();
            return;
        }
        m_cursor = TextPos{0, HalfAdjusted(point).y};
        if (!shift)
            m_anchor = m_cursor;
        UpdateCaret();
        EnsureVisible(m_cursor);
        SetSelection(LineBreakOf(m_anchor.y), m_cursor);
        StartMouseSelection(false, true);
        return;
    }
    // The drag test uses the raw position, not the half-adjusted one, so a press anywhere on a
    // selected character counts as inside.
    const TextPos raw = ClientToText(point);
    if (IsInsideSelection(raw) && !m_disableDrag) {
        // Pressing inside the selection only arms a drag; the next mouse move or release decides
        // what happens.
        m_preDrag = true;
        return;
    }
    m_cursor = HalfAdjusted(point);
    if (!shift)
        m_anchor = m_cursor;
    TextPos start = m_anchor, end = m_cursor;
    // Ctrl widens both ends to word boundaries, and the cursor goes to the end of the last word.
    if (ctrl) {
        start = WordToLeft(std::min(m_anchor, m_cursor));
        end = WordToRight(std::max(m_anchor, m_cursor));
        m_cursor = end;
    }
    UpdateCaret();
    EnsureVisible(m_cursor);
    SetSelection(start, end);
    StartMouseSelection(ctrl, false);
}

void CKxTextView::SelectByMouse(TextPos pos, bool inMargin, bool release)
{
    TextPos start, end;
    // In line mode inside the margin, whole lines from the anchor's line to the pointer's line are
    // selected, each with its break. Dragging above the anchor puts the cursor at the top line's
    // start. Dragging below puts it at the start of the pointer's line while moving, and past that
    // line's break on release.
    if (m_lineMode && inMargin) {
        if (pos < m_anchor) {
            start = TextPos{0, pos.y};
            end = LineBreakOf(m_anchor.y);
            m_cursor = start;
        } else {
            start = TextPos{0, m_anchor.y};
            end = LineBreakOf(pos.y);
            m_cursor = release ? end : TextPos{0, pos.y};
        }
        UpdateCaret();
        SetSelection(start, end);
        return;
    }
    // Leaving the margin during a line drag drops to plain character selection from the anchor,
    // and the pointer becomes an I-beam.
    if (m_lineMode) {
        viewport()->setCursor(Qt::IBeamCursor);
        m_lineMode = m_wordMode = false;
    }
    if (m_wordMode) {
        // In word mode, both ends are widened to whole words on whichever side of the anchor the
        // pointer is.
        if (pos < m_anchor) {
            start = WordToLeft(pos);
            end = WordToRight(m_anchor);
        } else {
            start = WordToLeft(m_anchor);
            end = WordToRight(pos);
        }
    } else {
        start = m_anchor;
        end = pos;
    }
    m_cursor = end;
    UpdateCaret();
    SetSelection(start, end);
}

void CKxTextView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The first move after a press inside the selection starts the drag.
    if (m_preDrag) {
        m_preDrag = false;
        StartDrag();
        return;
    }
    if (m_mouseSelecting) {
        SelectByMouse(HalfAdjusted(point), point.x() < GetMarginWidth(), false);
        return;
    }
    // The pointer is an arrow over the margin and over a selection that can be dragged, and an
    // I-beam elsewhere.
    if (point.x() < GetMarginWidth())
        viewport()->setCursor(Qt::ArrowCursor);
    else if (!m_disableDrag && IsInsideSelection(ClientToText(point)))
        viewport()->setCursor(Qt::ArrowCursor);
    else
        viewport()->setCursor(Qt::IBeamCursor);
}

void CKxTextView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_mouseSelecting) {
        const TextPos pos = HalfAdjusted(point);
        // Word and line modes snap the final end on release. Plain selection keeps what the last
        // move set.
        if (m_lineMode || m_wordMode)
            SelectByMouse(pos, m_lineMode, true);
        EnsureVisible(m_cursor);
        UpdateCaret();
        StopMouseSelection();
        return;
    }
    // A press inside the selection released without moving places the caret at the release point
    // and drops the selection.
    if (m_preDrag) {
        m_preDrag = false;
        m_cursor = HalfAdjusted(point);
        EnsureVisible(m_cursor);
        UpdateCaret();
        SetSelection(m_cursor, m_cursor);
    }
}

void CKxTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click while a mouse selection is running, or with another button, is ignored.
    if (m_mouseSelecting || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (point.x() < GetMarginWidth()) {
        // In the margin a double click acts as a single line-selecting press.
        mousePressEvent(event);
        return;
    }
    m_preDrag = false;
    // The word under the pointer is selected, and word mode is turned on so further dragging
    // extends by whole words around the anchor.
    m_cursor = m_anchor = HalfAdjusted(point);
    const TextPos start = WordToLeft(m_cursor);
    m_cursor = WordToRight(m_cursor);
    UpdateCaret();
    EnsureVisible(m_cursor);
    SetSelection(start, m_cursor);
    StartMouseSelection(true, false);
}

void CKxTextView::timerEvent(QTimerEvent* event)
{
    // Each blink tick flips the caret phase and repaints only the caret's rectangle.
    if (event->timerId() == m_blinkTimer.timerId()) {
        m_blinkOn = !m_blinkOn;
        viewport()->update(m_caretRect);
        return;
    }
    // Timers other than these two go to the base class, and the selection timer does nothing once
    // the drag has ended.
    if (event->timerId() != m_selectionTimer.timerId() || !m_mouseSelecting)
        return QAbstractScrollArea::timerEvent(event);
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    const QRect client = viewport()->rect();
    const int lineHeight = GetLineHeight();
    bool scrolled = false;
    int line = m_firstLine;
    // Above or below the viewport the view scrolls one line per tick, or three when the pointer is
    // more than a line height past the edge. Horizontally it scrolls one column per tick.
    if (point.y() < client.top())
        line -= point.y() < client.top() - lineHeight ? 3 : 1;
    else if (point.y() > client.bottom())
        line += point.y() > client.bottom() + lineHeight ? 3 : 1;
    line = std::clamp(line, 0, GetLineCount() - 1);
    if (line != m_firstLine) {
        ScrollToLine(line);
        scrolled = true;
    }
    int column = m_firstColumn;
    if (point.x() < client.left())
        --column;
    else if (point.x() > client.right())
        ++column;
    column = std::max(0, std::min(column, GetMaxLineLength() - 1));
    if (column != m_firstColumn) {
        ScrollToChar(column);
        UpdateCaret();
        scrolled = true;
    }
    // The selection is extended to the pointer only when the view actually scrolled, because a
    // still pointer inside the view sends no move events.
    if (scrolled)
        SelectByMouse(HalfAdjusted(point), point.x() < GetMarginWidth(), false);
}

void CKxTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_focused = true;
    // The look of the selection depends on focus, so its lines are repainted.
    if (IsSelection())
        InvalidateLines(m_selStart.y, m_selEnd.y);
    // The caret toggles every half flash time, because the flash time covers one full on and off
    // cycle. A flash time of zero or less starts no timer, so the caret stays on.
    const int flash = QApplication::styleHints()->cursorFlashTime();
    if (flash > 0)
        m_blinkTimer.start(flash / 2, this);
    m_blinkOn = true;
    UpdateCaret();
}

void CKxTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Clearing m_focused makes UpdateCaret empty the caret rectangle. Losing focus also ends any
    // mouse selection and releases the grab.
    m_focused = false;
    m_blinkTimer.stop();
    UpdateCaret();
    InvalidateLines(m_selStart.y, m_selEnd.y);
    StopMouseSelection();
}

// ---- Clipboard and drag source

void CKxTextView::Copy()
{
    PrepareSelBounds();
    // Nothing is copied for an empty selection. The buffer's bytes are decoded to text before
    // going to the clipboard.
    if (m_drawSelStart < m_drawSelEnd)
        PutToClipboard(GetTextRange(m_drawSelStart, m_drawSelEnd));
}

void CKxTextView::PutToClipboard(const QByteArray& text)
{
    // Empty text leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(DecodeText(text));
}

Qt::DropAction CKxTextView::RunDrag(QMimeData* data, Qt::DropActions actions)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // exec blocks until the drop finishes, offers Move as the default, and returns the action the
    // target performed, or IgnoreAction.
    return drag->exec(actions, Qt::MoveAction);
}

void CKxTextView::StartDrag()
{
    PrepareSelBounds();
    if (!(m_drawSelStart < m_drawSelEnd) || !m_buffer)
        return;
    auto* data = new QMimeData;
    data->setText(DecodeText(GetTextRange(m_drawSelStart, m_drawSelEnd)));
    // The dragged range is kept, and while m_draggingOut is set OnBufferUpdate shifts it with
    // every edit. A drop into this same text then still points at the dragged bytes afterwards.
    m_dragBegin = m_drawSelStart;
    m_dragEnd = m_drawSelEnd;
    // A move inside this script (the drop's insertion and the removal here)
    // is one undo step.
    m_buffer->OpenUndoGroup(false);
    m_draggingOut = true;
    const Qt::DropAction action = RunDrag(data, GetDropEffects());
    // Only an accepted drop is passed to OnDragSourceDone.
    if (action != Qt::IgnoreAction)
        OnDragSourceDone(action);
    m_draggingOut = false;
    // The group opened above is closed if it is still open, so a cancelled or foreign drop doesn't
    // leave it open.
    if (m_buffer && m_buffer->IsUndoGroupOpen())
        m_buffer->CloseUndoGroup(this);
    UpdateActions();
}

// ---- Buffer notifications

void CKxTextView::AdjustCachesForUpdate(const CUpdateContext* context, unsigned bits, int line)
{
    const int count = GetLineCount();
    const int from = std::max(0, line);
    if (bits & UPDATE_FLAGSONLY)
        return; // colours and lengths do not depend on flags
    // m_cookiesValid is lowered to the first changed line, so no entry from that line on counts as
    // valid any more.
    m_cookiesValid = std::min(m_cookiesValid, from);
    AdjustLongLines(context, bits, line);
    if (bits & UPDATE_SINGLELINE) {
        if (size_t(line) >= m_expandedLengths.size())
            return;
        // The longest line follows one line's change without a full scan;
        // only the last line of the longest length getting shorter (or a
        // change whose old length is unknown) needs one.
        const int old = m_expandedLengths[size_t(line)];
        // m_maxLineLength holds the longest display length, with m_maxLineCount lines having it,
        // and -1 means unknown. For example, with a maximum of 80 held by two lines, one shrinking
        // to 70 leaves the count at 1. When the other shrinks as well, the count reaches 0 and the
        // maximum becomes unknown.
        m_expandedLengths[size_t(line)] = -1;
        if (m_maxLineLength >= 0) {
            const int now = GetExpandedLineLength(line);
            if (now > m_maxLineLength) {
                m_maxLineLength = now;
                m_maxLineCount = 1;
            } else if (old < 0) {
                m_maxLineLength = -1;
            } else if (now == m_maxLineLength) {
                m_maxLineCount += old != now;
            } else if (old == m_maxLineLength && --m_maxLineCount == 0) {
                m_maxLineLength = -1;
            }
        }
        return;
    }
    // A change across several lines makes the maximum unknown.
    m_maxLineLength = -1;
    if (m_expandedLengths.empty())
        return;
    // Lines after the change keep their lengths: shift them by the lines
    // added or removed and forget only the lines the change touched.
    const int oldCount = int(m_expandedLengths.size());
    int touchedEnd = count; // exclusive, in new numbering
    if (const auto* insert = dynamic_cast<const CKxTextBuffer::CInsertContext*>(context)) {
        const int added = insert->m_end.y - insert->m_start.y;
        if (oldCount + added == count) {
            m_expandedLengths.insert(m_expandedLengths.begin() + from + 1, size_t(added), -1);
            touchedEnd = insert->m_end.y + 1;
        }
    } else if (const auto* remove = dynamic_cast<const CKxTextBuffer::CDeleteContext*>(context)) {
        const int removed = remove->m_end.y - remove->m_start.y;
        // The deleted lines' entries are erased after the first line, and only that line, now
        // joined, is forgotten. If the sizes don't match, touchedEnd stays at the line count, so
        // every line from `from` on is forgotten.
        if (oldCount - removed == count) {
            m_expandedLengths.erase(m_expandedLengths.begin() + from + 1, m_expandedLengths.begin() + from + 1 + removed);
            touchedEnd = from + 1;
        }
    }
    m_expandedLengths.resize(size_t(count), -1);
    std::fill(m_expandedLengths.begin() + std::min(from, count), m_expandedLengths.begin() + std::min(touchedEnd, count), -1);
}

void CKxTextView::OnBufferUpdate(CKxTextBufferListener*, const CUpdateContext* context, unsigned bits, int line)
{
    // A reset rebuilds the view state and both scroll bars, and skips the per-edit work below.
    if (bits & UPDATE_RESET) {
        ResetViewState();
        RecalcVertScrollBar();
        RecalcHorzScrollBar();
        UpdateActions();
        return;
    }
    ++m_epoch;
    AdjustCachesForUpdate(context, bits, line);
    if (bits & UPDATE_FLAGSONLY)
        InvalidateLines(line, line);
    else
        InvalidateLines(std::max(0, line), -1);
    if (context) {
        // Each edit shifts the cursor, anchor and selection ends with the text. While a drag is
        // running it shifts the dragged range too.
        for (TextPos* pos : {&m_cursor, &m_anchor, &m_selStart, &m_selEnd})
            context->AdjustPoint(*pos);
        if (m_draggingOut) {
            context->AdjustPoint(m_dragBegin);
            context->AdjustPoint(m_dragEnd);
        }
        // The first visible line is shifted the same way, so lines inserted or removed above it
        // don't move the shown text. The thumb follows.
        TextPos top{0, m_firstLine};
        context->AdjustPoint(top);
        if (top.y != m_firstLine) {
            m_firstLine = top.y;
            viewport()->update();
            RecalcVertScrollBar(true);
        }
        UpdateCaret();
    }
    if (bits & UPDATE_LINECOUNT)
        RecalcVertScrollBar();
    if (bits & UPDATE_LINELEN) {
        // The horizontal bar is not recalculated while m_horzLock is set.
        if (!m_horzLock)
            RecalcHorzScrollBar();
    }
    UpdateActions();
}

void CKxTextView::ToggleExecutionLine(int line)
{
    // The execution flag is flipped on the line only when an initialized buffer is attached.
    if (m_buffer && m_buffer->IsInitialized())
        m_buffer->SetLineFlag(line, LF_EXECUTION, !(m_buffer->GetLineFlags(line) & LF_EXECUTION), false);
}
