#pragma once
#include "common/scripttextcodec.h"
#include "kxlinerenderer.h"
#include "kxlongline.h"
#include "editor/kxtextbuffer.h"
#include "editor/scriptcolorizer.h"
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QHash>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QScrollBar;
class QPrinter;
class QMimeData;

// The read-only text view of the script editor: shows the lines of one
// CKxTextBuffer in a fixed-pitch font with a margin of line-flag icons and
// line numbers, colours each line through ColorizeLine, keeps a caret, a
// selection and the scroll position, and follows every buffer change through
// the buffer's notifications. Lines are decoded for display only (see
// ScriptEncoding); positions are byte positions at character boundaries.
class CKxTextView : public QAbstractScrollArea, public CKxTextBufferListener {
    Q_OBJECT
public:
    static constexpr int kMarginWidth = 80;
    static constexpr int kIconStripWidth = 20;
    static constexpr int kSelectionTimerMs = 100;

    explicit CKxTextView(CKxTextBuffer* buffer = nullptr, QWidget* parent = nullptr);
    ~CKxTextView() override;

    // ---- Buffer
    void AttachToBuffer(CKxTextBuffer* buffer);
    void DetachFromBuffer();
    CKxTextBuffer* GetTextBuffer() const { return m_buffer; }
    // How the buffer's bytes are shown and how typed text is stored; decided
    // when the buffer read its file (CKxTextBuffer::GetEncoding).
    ScriptEncoding GetEncoding() const { return m_encoding; }
    QString DecodeText(const QByteArray& bytes) const { return DecodeScriptLine(bytes, m_encoding); }
    // Nullopt when the encoding cannot hold a character of the text.
    std::optional<QByteArray> EncodeText(const QString& text) const { return EncodeScriptText(text, m_encoding); }

    // ---- Layout
    int GetLineHeight();
    int GetCharWidth();
    int GetTabSize() const { return m_tabSize; }
    void SetTabSize(int size);
    bool GetViewTabs() const { return m_viewTabs; }
    void SetViewTabs(bool on);
    bool GetSelectionMargin() const { return m_selectionMargin; }
    void SetSelectionMargin(bool on);
    int GetMarginWidth() const { return m_selectionMargin ? kMarginWidth : 0; }
    QFont GetTextFont() const { return TextFont(); }
    // A font that is not fixed-pitch on this system is replaced by the system's fixed font.
    // Faces the window's texts name ("Fixedsys") stand for their installed
    // families (FontFaces). The font is matched when the view first measures,
    // paints or is shown: a view that starts hidden costs no font work.
    void SetTextFont(const QFont& font);
    bool GetSmoothScroll() const { return m_smoothScroll; }
    void SetSmoothScroll(bool on) { m_smoothScroll = on; }
    bool GetDisableDragAndDrop() const { return m_disableDrag; }
    void SetDisableDragAndDrop(bool off) { m_disableDrag = off; }
    int GetScreenLines();
    int GetScreenChars();
    int GetMaxLineLength();
    int GetParseCookie(int line);

    int GetLineCount() const;
    int GetLineLength(int line) const;
    QByteArray GetLine(int line) const;
    uint32_t GetLineFlags(int line) const;
    int GetExpandedLineLength(int line);
    // Text between two positions, lines joined by CR LF.
    QByteArray GetTextRange(TextPos start, TextPos end) const;

    // ---- Colouring seam: the cookie of the previous line in, the blocks of
    // this line (byte positions, ascending) and the cookie for its end out.
    virtual int ColorizeLine(int cookie, int line, std::vector<TEXTBLOCK>* blocks);
    // The same colouring for a part of a line, bytes [from, to), from the
    // state before `from`; the state before `to` is left in `state`, and when
    // `to` is the line's length the cookie for its end is returned. Long
    // lines are coloured through this, a part at a time: a view that colours
    // overrides both.
    virtual int ColorizeSpan(ScriptColorState& state, int line, int from, int to, std::vector<TEXTBLOCK>* blocks);
    virtual QColor GetColorByIndex(int index) const;
    // Whole-line colours from the line flags (execution line and 0x100000).
    bool GetLineColors(int line, QColor& background, QColor& text) const;

    // ---- Caret and selection
    TextPos GetCursorPos() const { return m_cursor; }
    void SetCursorPos(TextPos pos);
    void SetSelectionAnchor(TextPos pos) { m_anchor = pos; }
    void SetSelection(TextPos start, TextPos end);
    void GetSelection(TextPos& start, TextPos& end);
    bool IsSelection() const { return !(m_selStart == m_selEnd); }
    bool IsInsideSelection(TextPos pos);
    TextPos ClientToText(QPoint point);
    QPoint TextToClient(TextPos pos);
    int CalculateActualOffset(int line, int charIndex);
    int ApproxActualOffset(int line, int column);
    TextPos WordToLeft(TextPos pos);
    TextPos WordToRight(TextPos pos);
    void EnsureVisible(TextPos pos);
    void InvalidateLines(int first, int last);
    void UpdateCaret();
    void ShowCursor();
    void HideCursor();
    // Puts anchor, selection and cursor at pos and scrolls it into view.
    void PlaceCursor(TextPos pos);
    void SetShowInactiveSelection(bool on);
    // The status bar text for the cursor: "Ln %d, Col %d" (one-based
    // character index, not the expanded column).
    QString GetPositionText() const;
    // The line-end style for the status bar: "DOS", "UNIX", "MAC", "LF CR", or empty
    // without a text.
    QString GetCRLFModeText() const;
    // The encoding the text was read in, for the status bar ("UTF-8",
    // "CP949", "UTF-16LE BOM" ...), or empty without a text.
    QString GetReadingText() const;
    // "Read-only" while the text may not be changed (its file was
    // write-protected when it was read), else empty.
    QString GetReadOnlyText() const;

    // ---- Scrolling
    int GetFirstVisibleLine() const { return m_firstLine; }
    int GetFirstVisibleColumn() const { return m_firstColumn; }
    void ScrollToLine(int newFirst, bool noSmoothing = false, bool trackBar = true);
    void ScrollToChar(int newFirst, bool trackBar = true);
    void ScrollUp();
    void ScrollDown();
    void ScrollLeft();
    void ScrollRight();
    void RecalcVertScrollBar(bool positionOnly = false);
    void RecalcHorzScrollBar(bool positionOnly = false);
    void SetHorzScrollLock(bool on) { m_horzLock = on; }

    // ---- Commands (KxCommandId). Every key of the editor's table and every
    // action runs through ExecuteCommand; a disabled command is refused.
    bool ExecuteCommand(int id);
    virtual bool IsCommandEnabled(int id);
    // The action of a command for the window's menus and toolbars: text,
    // keys, enabled state and (for undo and redo) the label follow the view.
    QAction* GetAction(int id);
    // Brings the actions up to date; inside an open undo group (a Replace
    // All of thousands of edits) once, when the window's thread is next free.
    void UpdateActions();

    // ---- Line marks
    void ToggleExecutionLine(int line);

    // ---- Find. Texts are the script's bytes (EncodeText); flags KxFindFlags.
    // The match's length in bytes goes to *foundLength (a case-blind match
    // may be longer or shorter than the text looked for).
    bool FindText(const QByteArray& what, TextPos start, int flags, bool wrap, TextPos& found, int* foundLength = nullptr);
    bool FindTextInBlock(const QByteArray& what, TextPos start, TextPos blockBegin, TextPos blockEnd, int flags,
                         bool wrap, TextPos& found, int* foundLength = nullptr);
    // Selects length bytes from pos with the cursor behind them.
    bool HighlightText(TextPos pos, int length);
    // An upward search from a cursor that stands behind the selected match
    // starts before that match, so it finds the one before it.
    TextPos UpwardSearchStart(TextPos pos);

    // ---- Printing: lines with their numbers, word-wrapped, the profile's
    // margins and a "Page %d/%d" footer. Returns the number of pages.
    int PrintDocument(QPrinter& printer);
    // The pages drawn into a painter on a page of that size (inside the
    // margins); newPage starts each page after the first.
    int PrintPages(QPainter& painter, const QSize& page, const std::function<void()>& newPage);

    // ---- CKxTextBufferListener
    void OnBufferUpdate(CKxTextBufferListener* source, const CUpdateContext* context, unsigned bits, int line) override;

signals:
    // "Ln %d, Col %d" whenever the cursor moves.
    void positionTextChanged(const QString& text);
    // The line-end style whenever another text is shown.
    void lineEndTextChanged(const QString& text);
    // The reading whenever another text is shown.
    void readingTextChanged(const QString& text);
    // The write protection whenever another text is shown.
    void readOnlyTextChanged(const QString& text);

protected:
    virtual void ResetViewState();
    virtual bool OnCommand(int id);
    virtual QString CommandText(int id);
    // Find, bookmark, break point and print commands.
    bool OnToolCommand(int id);
    virtual QString GetPrintHeaderText() const { return QString(); }
    virtual QString GetPrintFooterText(int page, int pageCount) const;
    virtual bool IsCommandChecked(int id)
    {
        (void)id;
        return false;
    }
    // Keys that type text (printable characters, Enter); the edit view takes them.
    bool IsTypedKey(const QKeyEvent* event) const;
    virtual bool OnTypedKey(QKeyEvent* event)
    {
        (void)event;
        return false;
    }
    // Drag source hooks (the edit view deletes moved text).
    virtual Qt::DropActions GetDropEffects() const { return Qt::CopyAction; }
    virtual void OnDragSourceDone(Qt::DropAction action) { (void)action; }
    // Runs the drag; tests replace it to drop without a window system.
    virtual Qt::DropAction RunDrag(QMimeData* data, Qt::DropActions actions);
    bool IsDraggingOut() const { return m_draggingOut; }
    void PrepareSelBounds();
    bool IsInsideSelBounds(TextPos pos) const;
    const KxLineLayout& LineLayout(int line);
    // A layout that holds byte `byte` of a line and the character before it:
    // the whole line's, or for a long line the part of it around the byte.
    const KxLineLayout& LayoutAtByte(int line, int byte) { return LayoutAt(line, false, byte); }
    // A layout that holds the characters of a line from the one before cell
    // `cell` to the one over it (the whole line's, or a part of a long line).
    const KxLineLayout& LayoutAtCell(int line, int cell) { return LayoutAt(line, true, cell); }
    // A walk over the characters of a line from byte `byte` that returns the
    // byte it stops at: on a long line first over the part around the byte,
    // and over the whole line only when it stopped at the part's edge.
    int WalkLine(int line, int byte, const std::function<int(const KxLineLayout&)>& walk);
    // The line's bytes without a copy; valid until the line changes.
    QByteArrayView PeekLine(int line) const;
    int PrevCharPos(TextPos pos);
    int NextCharPos(TextPos pos);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

    // Drawn selection bounds, in order.
    TextPos m_drawSelStart, m_drawSelEnd;
    TextPos m_cursor, m_anchor, m_selStart, m_selEnd;
    // Ends of the text being dragged out, kept current by buffer updates.
    TextPos m_dragBegin, m_dragEnd;
    bool m_caretHidden = false;
    // Where dragged text would drop (the edit view's drop caret).
    QRect m_dropCaretRect;
    // Text an input method is composing: shown at the cursor, the rest of
    // the line moved right to make room, and not in the buffer until committed.
    void SetPreedit(const QString& text);
    QRect CaretRect() const { return m_caretRect; }
    void PutToClipboard(const QByteArray& text);

private:
    // The text font, matched on the first call after SetTextFont.
    const QFont& TextFont() const;
    // The line numbers' font, made on first use.
    const QFont& MarginFont() const;
    void MeasureCharCell();
    void PaintLine(QPainter& painter, const QRect& rect, int line);
    void PaintPreeditLine(QPainter& painter, const QRect& rect, int line);
    // Pixels the pre-edit takes on the cell grid.
    int PreeditWidth();
    void PaintMargin(QPainter& painter, const QRect& rect, int line);
    // The line renderer for the viewport: its cells, tab marks and edges.
    KxLineRenderer ScreenRenderer();
    bool ShowsSelection() const { return m_focused || m_showInactiveSelection; }
    void SetBar(QScrollBar* bar, int maximum, int page, int value);
    // True (and the bars marked stale) when a scroll bar update waits for the view to be shown.
    bool PutOffBars();
    void RecalcScrollBar(QScrollBar* bar, int& first, int total, int screen, bool positionOnly);
    void DropCaches();
    // What is kept of a long line, made on first use; none for other lines.
    KxLongLine* LongLine(int line);
    // The layout of a long line between two of its marks (the mark count for its end).
    const KxLineLayout& PartLayout(int line, int fromMark, int toMark);
    // Whether the part laid out last is of this line as it is now, starts
    // before fromLimit (or at the line's start) and ends after toLimit (or at
    // the line's end, `end`); in cells or in bytes.
    bool PartLayoutHolds(int line, bool inCells, int fromLimit, int toLimit, int end) const;
    const KxLineLayout& LayoutAt(int line, bool inCells, int at);
    KxLongLine::ColourSpan SpanColourer(int line);
    // The cookie at the end of a line that starts in `cookie`.
    int LineEndCookie(int cookie, int line);
    // Long lines follow an edit of theirs, or move with the lines around them.
    void AdjustLongLines(const CUpdateContext* context, unsigned bits, int line);
    // Colour blocks of bytes [from, to) of a long line and the bytes on to
    // where the colouring of its last byte is settled.
    void ColourLongLinePart(KxLongLine& longLine, int line, int fromMark, int from, int to);
    void AdjustCachesForUpdate(const CUpdateContext* context, unsigned bits, int line);
    void FinishMove(bool extend);
    void MoveCommand(int id);
    void SelectAll();
    void StartMouseSelection(bool wordMode, bool lineMode);
    void StopMouseSelection();
    void SelectByMouse(TextPos pos, bool inMargin, bool release);
    TextPos HalfAdjusted(QPoint point);
    TextPos LineBreakOf(int line) const;
    void StartDrag();
    void Copy();

    CKxTextBuffer* m_buffer = nullptr;
    QString m_preedit;
    KxLineLayout m_preeditLayout;
    ScriptEncoding m_encoding = ScriptEncoding::Utf8;
    // The font asked for until something needs it; then it is matched into
    // m_font by TextFont.
    mutable std::optional<QFont> m_requestedFont;
    mutable QFont m_font;
    mutable std::optional<QFont> m_marginFont;
    // A scroll bar update was put off while the font was not yet matched
    // and the view hidden; showing the view makes it.
    bool m_barsStale = false;
    int m_lineHeight = -1;
    int m_charWidth = -1;
    int m_ascent = 0;
    int m_tabSize = 4;
    bool m_viewTabs = false;
    bool m_selectionMargin = true;
    bool m_smoothScroll = false;
    // The contents moved since the last paint: a further move repaints the
    // whole text area once instead of moving its pixels again (a Replace All
    // follows thousands of matches before the window paints).
    bool m_scrolledSincePaint = false;
    bool m_disableDrag = false;
    int m_screenLines = -1;
    int m_screenChars = -1;
    int m_maxLineLength = -1;
    int m_maxLineCount = 0; // lines of m_maxLineLength, when it is known
    std::vector<int> m_cookies;
    int m_cookiesValid = 0; // cookies of lines from here on are not known
    std::vector<int> m_expandedLengths;
    int m_firstLine = 0;
    int m_firstColumn = 0;
    int m_rememberedColumn = -1;
    bool m_focused = false;
    bool m_showInactiveSelection = false;
    bool m_horzLock = false;
    bool m_settingBars = false;

    bool m_mouseSelecting = false;
    bool m_wordMode = false;
    bool m_lineMode = false;
    bool m_preDrag = false;
    bool m_draggingOut = false;
    QBasicTimer m_selectionTimer;
    QBasicTimer m_blinkTimer;
    bool m_blinkOn = true;
    QRect m_caretRect;
    int m_wheelRemainder = 0;

    bool m_lastSearchValid = false;
    int m_lastSearchFlags = 0;
    QString m_lastSearchText;
    bool m_breakpointsExist = false;
    void OnEditFind();
    void OnEditRepeat();
    void OnBookmarkCommand(int id);
    void OnBreakpointCommand(int id);
    void GoToLine(int line);
    void OnFilePageSetup();
    void OnFilePrint(int id);

    std::map<int, KxLongLine> m_longLines;
    KxLineLayout m_partLayout;
    int m_partLine = -1;
    unsigned m_partEpoch = 0;
    int m_partFrom = -1, m_partTo = -1;
    KxLineLayout m_layout;
    int m_layoutLine = -1;
    unsigned m_layoutEpoch = 0;
    unsigned m_epoch = 1;
    std::vector<TEXTBLOCK> m_blocks;
    QString m_positionText;
    QString m_lineEndText;
    QString m_readingText;
    QString m_readOnlyText;
    QHash<int, QAction*> m_actions;
    bool m_actionsUpdateQueued = false;
};
