/*
 * Implements the text view's buffer link, metrics, colouring and painting. Most numbers are cached
 * lazily: -1 in a metric field means "measure again on next use", and m_epoch is bumped whenever
 * cached line data goes stale, which invalidates the one-line layout cache keyed on (line, epoch).
 * Colouring chains parse cookies from line to line, so painting a line first needs the cookie at
 * the end of the line above it. paintEvent works in row slots taken from the clip rectangle. It
 * draws the margin, then each line as colour runs cut at colour-block and selection bounds, then
 * inverts the caret on top.
 */
#include "kxtextview.h"
#include "kxcommands.h"
#include "kxmarginicons.h"
#include "common/allocatorsettings.h"
#include "mframe/controls/fontfaces.h"
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// The font is only requested here and matched on first measurement. A null buffer still goes
// through ResetViewState, so the metric sentinels and the encoding are set either way.
CKxTextView::CKxTextView(CKxTextBuffer* buffer, QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(3);
    QFont font(QStringLiteral("Fixedsys"));
    font.setStyleHint(QFont::Monospace);
    SetTextFont(font);
    if (buffer)
        AttachToBuffer(buffer);
    else
        ResetViewState();
}

CKxTextView::~CKxTextView()
{
    // Unregistering keeps the buffer from notifying a view that no longer exists.
    if (m_buffer)
        m_buffer->RemoveView(this);
}

// ---- Buffer

void CKxTextView::AttachToBuffer(CKxTextBuffer* buffer)
{
    // The view leaves its old buffer before joining the new one, so it is registered with at most
    // one buffer. The scroll bars are recalculated after the reset because their ranges depend on
    // the new line count.
    if (m_buffer)
        m_buffer->RemoveView(this);
    m_buffer = buffer;
    if (m_buffer)
        m_buffer->AddView(this);
    ResetViewState();
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
}

void CKxTextView::DetachFromBuffer()
{
    if (m_buffer)
        m_buffer->RemoveView(this);
    m_buffer = nullptr;
    ResetViewState();
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
}

// Every metric goes back to -1 so it is measured again from the current font and viewport. The
// caret, anchor and selection all collapse to the default TextPos.
void CKxTextView::ResetViewState()
{
    m_firstLine = 0;
    m_firstColumn = 0;
    m_lineHeight = -1;
    m_charWidth = -1;
    m_screenLines = -1;
    m_screenChars = -1;
    m_maxLineLength = -1;
    m_tabSize = 4;
    m_rememberedColumn = -1;
    m_anchor = m_cursor = m_selStart = m_selEnd = m_drawSelStart = m_drawSelEnd = TextPos{};
    m_cookies.clear();
    m_cookiesValid = 0;
    m_expandedLengths.clear();
    m_longLines.clear();
    StopMouseSelection();
    m_preDrag = false;
    m_horzLock = false;
    m_showInactiveSelection = false;
    m_wheelRemainder = 0;
    m_lastSearchValid = false;
    m_breakpointsExist = false;
    m_preedit.clear();
    // The encoding comes from the buffer only once the buffer has read its text; otherwise UTF-8
    // is used.
    m_encoding = (m_buffer && m_buffer->IsInitialized()) ? m_buffer->GetEncoding()
                                                         : ScriptEncoding::Utf8;
    // Bumping the epoch forces LineLayout to rebuild even when it is asked for the same line
    // number as before.
    ++m_epoch;
    viewport()->update();
    UpdateCaret();
}

// The cell size is left alone because the font has not changed. Only the numbers that depend on
// tabs, width or line contents are dropped.
void CKxTextView::DropCaches()
{
    m_screenLines = m_screenChars = m_maxLineLength = -1;
    m_expandedLengths.clear();
    m_longLines.clear();
    ++m_epoch;
}

int CKxTextView::GetLineCount() const
{
    return (m_buffer && m_buffer->IsInitialized()) ? m_buffer->GetLineCount() : 1;
}

int CKxTextView::GetLineLength(int line) const
{
    return (m_buffer && m_buffer->IsInitialized()) ? m_buffer->GetLineLength(line) : 0;
}

QByteArray CKxTextView::GetLine(int line) const
{
    return (m_buffer && m_buffer->IsInitialized()) ? m_buffer->GetLine(line) : QByteArray();
}

uint32_t CKxTextView::GetLineFlags(int line) const
{
    return (m_buffer && m_buffer->IsInitialized()) ? m_buffer->GetLineFlags(line) : 0;
}

QByteArray CKxTextView::GetTextRange(TextPos start, TextPos end) const
{
    // An empty or reversed range returns an empty array without asking the buffer. The buffer
    // takes line-then-column order, the reverse of TextPos's x/y.
    if (!m_buffer || !m_buffer->IsInitialized() || !(start < end))
        return QByteArray();
    return m_buffer->GetText(start.y, start.x, end.y, end.x);
}

const KxLineLayout& CKxTextView::LineLayout(int line)
{
    // This is a one-entry cache. Repeated queries for the same line under the same epoch
    // (painting, then placing the caret) reuse a single Build.
    if (m_layoutLine != line || m_layoutEpoch != m_epoch) {
        m_layout.Build(m_buffer && m_buffer->IsInitialized() ? m_buffer->PeekLine(line) : QByteArray(), m_encoding, m_tabSize);
        m_layoutLine = line;
        m_layoutEpoch = m_epoch;
    }
    return m_layout;
}

// ---- Metrics and layout numbers

void CKxTextView::SetTextFont(const QFont& font)
{
    // Resetting the cell size to -1 makes the next GetLineHeight or GetCharWidth call TextFont,
    // which performs the deferred match.
    m_requestedFont = font;
    m_lineHeight = m_charWidth = -1;
    m_screenLines = m_screenChars = -1;
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
    UpdateCaret();
    viewport()->update();
}

const QFont& CKxTextView::TextFont() const
{
    if (!m_requestedFont)
        return m_font;
    // std::exchange clears the request, so each SetTextFont is matched exactly once and later
    // calls return m_font.
    QFont chosen = *std::exchange(m_requestedFont, std::nullopt);
    chosen.setFamily(FontFaces::Installed(chosen.family()));
    // Sizes in pixels: the same cells on the screen and in every image of it.
    if (chosen.pixelSize() <= 0) {
        const qreal points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : QApplication::font().pointSizeF();
        // Point sizes become pixels at the viewport's logical DPI. For example, 9 pt at 96 dpi
        // gives qRound(9 * 96 / 72) = 12 px.
        chosen.setPixelSize(qRound(points * logicalDpiY() / 72.0));
    }
    chosen.setWeight(QFont::Normal);
    chosen.setItalic(false);
    // Font matching may hand out a proportional font for a fixed-pitch name:
    // judge by the widths themselves.
    const QFontMetricsF metrics(chosen, viewport());
    // If 'i' and 'W' have different advances, the font is proportional. It is then replaced by the
    // system fixed font at the same pixel size.
    if (metrics.horizontalAdvance(QLatin1Char('i')) != metrics.horizontalAdvance(QLatin1Char('W'))) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPixelSize(chosen.pixelSize());
        chosen = fixed;
    }
    m_font = KxLineRenderer::CellFont(chosen, viewport());
    return m_font;
}

const QFont& CKxTextView::MarginFont() const
{
    if (!m_marginFont) {
        QFont font(FontFaces::Installed(QStringLiteral("Courier New")));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(11);
        font.setWeight(QFont::Normal);
        m_marginFont = font;
    }
    return *m_marginFont;
}

void CKxTextView::MeasureCharCell()
{
    const QFontMetrics metrics(TextFont(), viewport());
    // Both values are kept at least 1 because they divide in GetScreenLines, GetScreenChars and
    // the paint slot maths. The cell width is the advance of 'X'.
    m_lineHeight = std::max(1, metrics.height());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('X')));
    m_ascent = metrics.ascent();
}

int CKxTextView::GetLineHeight()
{
    if (m_lineHeight < 0)
        MeasureCharCell();
    return m_lineHeight;
}

int CKxTextView::GetCharWidth()
{
    if (m_charWidth < 0)
        MeasureCharCell();
    return m_charWidth;
}

void CKxTextView::SetTabSize(int size)
{
    // Accepted sizes run from 0 to 64. Setting the current size again does nothing. Any change
    // drops the caches, because expanded lengths and layouts depend on the tab size.
    if (size < 0 || size > 64 || size == m_tabSize)
        return;
    m_tabSize = size;
    DropCaches();
    RecalcHorzScrollBar();
    viewport()->update();
    UpdateCaret();
}

void CKxTextView::SetViewTabs(bool on)
{
    if (on == m_viewTabs)
        return;
    m_viewTabs = on;
    viewport()->update();
}

void CKxTextView::SetSelectionMargin(bool on)
{
    if (on == m_selectionMargin)
        return;
    m_selectionMargin = on;
    // The screen width in characters excludes the margin, so toggling the margin invalidates it.
    m_screenChars = -1;
    viewport()->update();
    RecalcHorzScrollBar();
}

int CKxTextView::GetScreenLines()
{
    if (m_screenLines < 0)
        m_screenLines = viewport()->height() / GetLineHeight();
    return m_screenLines;
}

int CKxTextView::GetScreenChars()
{
    if (m_screenChars < 0)
        m_screenChars = std::max(0, viewport()->width() - GetMarginWidth()) / GetCharWidth();
    return m_screenChars;
}

// Resizes a per-line cache to `count` entries, new ones `value`. A large one
// grown is made resident at once: its pages faulted in one by one cost more
// than filling it.
static void ResizeLineCache(std::vector<int>& cache, size_t count, int value)
{
    if (count > cache.capacity()) {
        cache.reserve(count);
        MakeResident(cache.data() + cache.size(), (count - cache.size()) * sizeof(int));
    }
    cache.resize(count, value);
}

int CKxTextView::GetExpandedLineLength(int line)
{
    // The cache is sized to the line count with -1 meaning "not measured". The line must lie
    // inside that count, since the index is not checked.
    if (m_expandedLengths.empty())
        ResizeLineCache(m_expandedLengths, size_t(GetLineCount()), -1);
    int& cached = m_expandedLengths[size_t(line)];
    if (cached < 0) {
        // A long line takes its length from its stored end cell instead of expanding the whole
        // line again.
        if (const KxLongLine* longLine = LongLine(line))
            cached = longLine->End().cell;
        else
            cached = KxExpandedLength(PeekLine(line), m_encoding, m_tabSize);
    }
    return cached;
}

int CKxTextView::GetMaxLineLength()
{
    if (m_maxLineLength < 0) {
        int longest = 0;
        int atLongest = 0;
        const int count = GetLineCount();
        // Also counts how many lines reach the maximum. For lengths 3, 7, 7, 2 the count restarts
        // at the first 7 and ends with longest 7 and m_maxLineCount 2.
        for (int i = 0; i < count; ++i) {
            const int length = GetExpandedLineLength(i);
            if (length > longest) {
                longest = length;
                atLongest = 0;
            }
            atLongest += length == longest;
        }
        m_maxLineLength = longest;
        m_maxLineCount = atLongest;
    }
    return m_maxLineLength;
}

int CKxTextView::ColorizeLine(int, int, std::vector<TEXTBLOCK>*)
{
    // The base produces no blocks and cookie 0, so every run of a line is drawn in colour index 2.
    return 0;
}

int CKxTextView::GetParseCookie(int line)
{
    // Line -1 stands for the state before the first line, which is cookie 0.
    if (line < 0)
        return 0;
    if (m_cookies.size() != size_t(GetLineCount())) {
        ResizeLineCache(m_cookies, size_t(GetLineCount()), -1);
        // When the line count changes the cache is resized, and the valid prefix is cut back so it
        // never points past the end.
        m_cookiesValid = std::min(m_cookiesValid, int(m_cookies.size()));
    }
    for (int i = m_cookiesValid; i <= line; ++i)
        m_cookies[size_t(i)] = LineEndCookie(i > 0 ? m_cookies[size_t(i) - 1] : 0, i);
    m_cookiesValid = std::max(m_cookiesValid, line + 1);
    return m_cookies[size_t(line)];
}

// ---- Colours

QColor CKxTextView::GetColorByIndex(int index) const
{
    // Across the shown painting code: 0 fills rows and space past the text, 1 is the line
    // background, 2 the default text, 3 the icon strip, 4 the line numbers, and 5 and 6 the
    // selection colours. Any unlisted index is red.
    switch (index) {
    case 0:
    case 1:
        return palette().color(QPalette::Base);
    case 2:
        return palette().color(QPalette::Text);
    case 3:
        return palette().color(QPalette::Midlight);
    case 4:
        return palette().color(QPalette::Disabled, QPalette::Text);
    case 5:
    case 10:
        return QColor(0, 0, 0);
    case 6:
        return QColor(255, 255, 255);
    case 7:
        return QColor(0, 0, 255);
    case 8:
        return QColor(128, 128, 128);
    case 9:
        return QColor(128, 0, 0);
    case 12:
        return QColor(0, 128, 192);
    default:
        return QColor(255, 0, 0);
    }
}

bool CKxTextView::GetLineColors(int line, QColor& background, QColor& text) const
{
    const uint32_t flags = GetLineFlags(line);
    // The execution flag wins when both flags are set. Without either, both colours are invalid
    // and the result is false.
    if (flags & LF_EXECUTION) {
        background = QColor(255, 0, 0);
        text = QColor(255, 255, 255);
        return true;
    }
    if (flags & 0x100000) {
        background = QColor(0, 128, 128);
        text = QColor(255, 255, 255);
        return true;
    }
    background = text = QColor();
    return false;
}

// ---- Painting

void CKxTextView::paintEvent(QPaintEvent* event)
{
    m_scrolledSincePaint = false;
    QPainter painter(viewport());
    PrepareSelBounds();
    const int lineHeight = GetLineHeight();
    const int width = viewport()->width();
    const int margin = GetMarginWidth();
    const int count = GetLineCount();
    const QRect clip = event->rect();
    // Slots are viewport rows. For example, a clip from y 40 to 79 with 16 px lines repaints slots
    // 2 to 4. Slots past the last line map to -1 and are painted empty.
    const int firstSlot = std::max(0, clip.top() / lineHeight);
    const int lastSlot = clip.bottom() / lineHeight;
    auto lineOfSlot = [&](int slot) {
        const int line = m_firstLine + slot;
        return line < count ? line : -1;
    };
    if (clip.left() < margin) {
        painter.setFont(MarginFont());
        for (int slot = firstSlot; slot <= lastSlot; ++slot)
            PaintMargin(painter, QRect(0, slot * lineHeight, margin, lineHeight), lineOfSlot(slot));
    }
    painter.setFont(TextFont());
    // The clip stops text that is scrolled horizontally (originX left of the margin) from drawing
    // over the margin.
    painter.setClipRect(QRect(margin, 0, width - margin, viewport()->height()));
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        const QRect rect(margin, slot * lineHeight, width - margin, lineHeight);
        const int line = lineOfSlot(slot);
        if (!m_preedit.isEmpty() && line == m_cursor.y)
            PaintPreeditLine(painter, rect, line);
        else
            PaintLine(painter, rect, line);
    }
    if (!m_caretRect.isNull() && m_blinkOn) {
        // Difference mode with white inverts the pixels under the caret, so it shows over any
        // colour. While the blink is off it is skipped.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(m_caretRect, Qt::white);
    }
    if (!m_dropCaretRect.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(m_dropCaretRect, Qt::white);
    }
}

void CKxTextView::PaintMargin(QPainter& painter, const QRect& rect, int line)
{
    if (!m_selectionMargin) {
        painter.fillRect(rect, GetColorByIndex(1));
        return;
    }
    // Layout: a 20 px icon strip, the icon 4 px in and vertically centred, then the one-based
    // number from x + 22, padded to five digits (line index 41 shows "00042:").
    painter.fillRect(QRect(rect.left(), rect.top(), kIconStripWidth, rect.height()), GetColorByIndex(3));
    painter.fillRect(QRect(rect.left() + kIconStripWidth, rect.top(), rect.width() - kIconStripWidth, rect.height()),
                     GetColorByIndex(1));
    if (line < 0)
        return;
    const int icon = MarginIconForFlags(GetLineFlags(line));
    if (icon >= 0)
        PaintMarginIcon(painter, icon, QRect(rect.left() + 4, rect.top() + (rect.height() - kMarginIconSize) / 2,
                                             kMarginIconSize, kMarginIconSize));
    painter.setPen(GetColorByIndex(4));
    painter.drawText(QRect(rect.left() + 22, rect.top(), rect.width() - 22, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::asprintf("%05d:", line + 1));
}

void CKxTextView::PaintLine(QPainter& painter, const QRect& rect, int line)
{
    if (line < 0) {
        painter.fillRect(rect, GetColorByIndex(0));
        return;
    }
    QColor lineBackground, lineText;
    // With whole-line colours the row takes the line colour. Otherwise the row gets colour 0 and
    // only the span the text covers gets colour 1.
    const bool wholeLine = GetLineColors(line, lineBackground, lineText);
    if (!lineBackground.isValid())
        lineBackground = GetColorByIndex(1);
    painter.fillRect(rect, wholeLine ? lineBackground : GetColorByIndex(0));

    const int charWidth = GetCharWidth();
    // originX is where column 0 would be drawn. For example, with first column 10, an 8 px cell
    // and rect.left 80, originX is 0.
    const int originX = rect.left() - m_firstColumn * charWidth;
    const int length = GetLineLength(line);
    const bool showSelection = ShowsSelection() && m_drawSelStart < m_drawSelEnd;

    // A long line is laid out and coloured only where it shows, from the
    // mark before the first cell in view to the mark after the last.
    m_blocks.clear();
    KxLongLine* longLine = LongLine(line);
    const KxLineLayout* layout = nullptr;
    int cells = 0;
    if (longLine) {
        const int firstCell = m_firstColumn;
        // The extra cell covers a partly visible last column. The last part layout is reused when
        // it already spans these cells.
        const int lastCell = m_firstColumn + rect.width() / charWidth + 1;
        if (PartLayoutHolds(line, true, firstCell + 1, lastCell, longLine->End().cell))
            layout = &m_partLayout;
        else
            layout = &PartLayout(line, longLine->MarkBeforeCell(firstCell + 1), longLine->MarkAfterCell(lastCell));
        cells = longLine->End().cell;
        // Colouring starts at the mark before the part's first byte, so only this part is
        // coloured, from a known state.
        const int fromMark = longLine->MarkAfter(layout->ByteOfChar(0)) - 1;
        ColourLongLinePart(*longLine, line, fromMark, layout->ByteOfChar(0), layout->ByteOfChar(layout->CharCount()));
    } else {
        layout = &LineLayout(line);
        cells = layout->Cells();
        if (length > 0) {
            const int cookie = ColorizeLine(GetParseCookie(line - 1), line, &m_blocks);
            if (line == m_cookiesValid && size_t(line) < m_cookies.size()) {
                m_cookies[size_t(line)] = cookie;
                ++m_cookiesValid;
            }
        }
    }
    const int partFrom = layout->ByteOfChar(0);
    const int partTo = layout->ByteOfChar(layout->CharCount());
    // Cut the part at block starts and the selection bounds; each piece gets
    // its colours.
    std::vector<int> cuts{partFrom, partTo};
    for (const TEXTBLOCK& block : m_blocks)
        cuts.push_back(std::clamp(block.charPos, partFrom, partTo));
    int selFrom = -1, selTo = -1;
    if (showSelection && m_drawSelStart.y <= line && line <= m_drawSelEnd.y) {
        selFrom = m_drawSelStart.y == line ? m_drawSelStart.x : 0;
        selTo = m_drawSelEnd.y == line ? m_drawSelEnd.x : length;
        cuts.push_back(std::clamp(selFrom, partFrom, partTo));
        cuts.push_back(std::clamp(selTo, partFrom, partTo));
    }
    std::sort(cuts.begin(), cuts.end());
    // Sorted, unique cuts give pieces that each have one colour and lie wholly inside or outside
    // the selection. For example, a part 0..20 with a block at 5 and selection 8..12 cuts at 0, 5,
    // 8, 12, 20.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    // The cell count times the cell width is taken in 64 bits so a very long line cannot overflow
    // int.
    const qint64 textEnd = qint64(originX) + qint64(cells) * charWidth;
    if (!wholeLine) {
        const int left = std::max(originX, rect.left());
        const int right = int(std::min<qint64>(textEnd, rect.right() + 1));
        if (right > left)
            painter.fillRect(QRect(left, rect.top(), right - left, rect.height()), lineBackground);
    }
    std::vector<KxLineRun> runs;
    size_t block = 0;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const int from = cuts[k], to = cuts[k + 1];
        // The piece takes the colour of the last block starting at or before it, or index 2 before
        // the first block.
        while (block < m_blocks.size() && m_blocks[block].charPos <= from)
            ++block;
        const int colorIndex = block > 0 ? m_blocks[block - 1].colorIndex : 2;
        KxLineRun run{layout->CharOfByte(from), layout->CharOfByte(to), QColor(), QColor()};
        // Only a piece lying wholly within the line's selected bytes gets the selection colours. A
        // middle line of the selection is selected through its full length.
        if (from >= selFrom && to <= selTo && selFrom < selTo) {
            run.background = GetColorByIndex(5);
            run.text = GetColorByIndex(6);
        } else {
            run.text = wholeLine ? lineText : GetColorByIndex(colorIndex);
        }
        runs.push_back(run);
    }
    ScreenRenderer().DrawRuns(painter, *layout, runs, rect, originX);
    // The line break of a selected line shows as one selected cell.
    if (showSelection && IsInsideSelBounds(TextPos{length, line})) {
        // The break cell is drawn just past the text, clamped into the row.
        const int x = int(std::clamp<qint64>(textEnd, rect.left(), rect.right() + 1));
        painter.fillRect(QRect(x, rect.top(), charWidth, rect.height()), GetColorByIndex(5));
    }
}

void CKxTextView::SetPreedit(const QString& text)
{
    if (text == m_preedit)
        return;
    m_preedit = text;
    // The pre-edit is laid out as UTF-8 whatever the buffer's encoding, because it is only drawn,
    // with the view's tab size.
    m_preeditLayout.Build(text.toUtf8(), ScriptEncoding::Utf8, m_tabSize);
    viewport()->update();
    UpdateCaret();
}

int CKxTextView::PreeditWidth()
{
    return m_preedit.isEmpty() ? 0 : m_preeditLayout.Cells() * GetCharWidth();
}

// The line as it is, cut at the cursor; what follows the cursor is drawn
// further right, and the pre-edit, underlined, in the gap.
void CKxTextView::PaintPreeditLine(QPainter& painter, const QRect& rect, int line)
{
    // The line is painted twice: clipped to the left of the caret, then shifted right by the
    // pre-edit's width. For example, with the caret at 200 and two 8 px cells, text after the
    // caret starts at 216.
    const int caretX = TextToClient(m_cursor).x();
    const int shift = PreeditWidth();
    painter.save();
    painter.setClipRect(QRect(rect.left(), rect.top(), std::max(0, caretX - rect.left()), rect.height()), Qt::IntersectClip);
    PaintLine(painter, rect, line);
    painter.restore();
    painter.save();
    painter.setClipRect(QRect(caretX + shift, rect.top(), std::max(0, rect.right() + 1 - caretX - shift), rect.height()),
                        Qt::IntersectClip);
    painter.translate(shift, 0);
    PaintLine(painter, rect, line);
    painter.restore();

    const QRect gap(caretX, rect.top(), shift, rect.height());
    painter.fillRect(gap, GetColorByIndex(1));
    painter.setPen(GetColorByIndex(2));
    ScreenRenderer().DrawCells(painter, m_preeditLayout, 0, m_preeditLayout.CharCount(), caretX, rect.top() + m_ascent);
    // The underline sits one pixel above the row's bottom so the next line does not overwrite it.
    painter.drawLine(gap.left(), gap.bottom() - 1, gap.right(), gap.bottom() - 1);
}

KxLineRenderer CKxTextView::ScreenRenderer()
{
    // The renderer is rebuilt on each call, so it always uses the current cell width, margin and
    // viewport width.
    return KxLineRenderer{GetCharWidth(), m_ascent, m_viewTabs, GetMarginWidth(), viewport()->width()};
}
