/*
 * Shows the lines of a LineStore in a scroll area on a grid of whole-pixel cells, with an optional
 * left margin for numbers and times, a mouse and keyboard selection, and an end cursor after an
 * open last line. The vertical bar's value is the first visible line and the horizontal bar's
 * value is a pixel offset. UpdateScrollBars must run whenever the line count, widest line, options
 * or viewport size change, so that both ranges match the content. m_programmaticScroll marks
 * scrolls the code makes itself, so that scrollContentsBy recomputes m_awayFromEnd only for user
 * scrolls, and FollowEnd reads that flag to decide whether new lines pull the view down. Painting
 * and hit testing take what they need inside the store's Read callbacks and draw or compute after
 * that.
 */
#include "terminal/scrollablepage.h"
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QtMath>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

CScrollablePage::CScrollablePage(QWidget* parent) : QAbstractScrollArea(parent)
{
    m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_font.setPointSize(10);
    m_font.setStyleHint(QFont::Monospace);
    const QFontMetricsF metrics(m_font);
    // Rounded up so rows never overlap, and kept at least 1 because VisibleLines and paintEvent
    // divide by it.
    m_lineHeight = std::max(1, qCeil(metrics.height()));
    // Cells are whole pixels; the font's own advance may not be. Spacing
    // makes up the difference, so a run of any length stays on the grid.
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('M'));
    // At least 1 because paintEvent divides the horizontal offset by it; e.g. an advance of 7.8 px
    // gives 8 px cells and 0.2 px of spacing after each character.
    m_charWidth = std::max(1, qRound(advance));
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, m_charWidth - advance);
    // Not by click: a click on a page without the focus takes it in
    // mousePressEvent and does nothing else.
    setFocusPolicy(Qt::TabFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent fills the whole viewport with the background first, so Qt need not erase it
    // beforehand.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    m_dragScroll.setInterval(100);
    // While a drag is outside the viewport, this calls DragTo every 100 ms at the cursor's current
    // position, so the view keeps scrolling without mouse movement.
    connect(&m_dragScroll, &QTimer::timeout, this, [this] { DragTo(viewport()->mapFromGlobal(QCursor::pos())); });
}

void CScrollablePage::SetViewOptions(const ViewOptions& options)
{
    m_options = options;
    // Clamped here, before any drawing or cell count uses the tab size.
    m_options.tabSize = std::max(1, m_options.tabSize);
    // The margin width depends on showNumbers and showTimes, so the horizontal range is
    // recomputed.
    UpdateScrollBars();
    viewport()->update();
}

void CScrollablePage::SetColours(const PageColours& colours)
{
    m_colours = colours;
    viewport()->update();
}

int CScrollablePage::MarginWidth() const
{
    // The margin is sized for the last line's number, or for 0 when the store is empty.
    const int lastNumber = m_lines.Read([](const LineStore::Lines& lines) {
        return lines.empty() ? 0 : lines.back().number;
    });
    return MarginCells(m_options.showNumbers, m_options.showTimes, lastNumber) * m_charWidth;
}

int CScrollablePage::FirstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int CScrollablePage::VisibleLines() const
{
    // Counts whole rows only; e.g. a 95 px viewport with 16 px lines gives 5. Never below 1, even
    // in a tiny viewport.
    return std::max(1, viewport()->height() / m_lineHeight);
}

PageGeometry CScrollablePage::Geometry() const
{
    // Because the vertical bar counts lines, the vertical pixel offset is the first visible line
    // times the line height.
    return {m_lineHeight, m_charWidth, MarginWidth(), FirstVisibleLine() * m_lineHeight,
            horizontalScrollBar()->value(), m_options.tabSize};
}

void CScrollablePage::UpdateScrollBars()
{
    // Changing a range can clamp a bar's value and so call scrollContentsBy; the flag keeps those
    // calls from counting as user scrolls.
    m_programmaticScroll = true;
    const int count = m_lines.Count();
    QScrollBar* v = verticalScrollBar();
    // The maximum is the line count less one screenful, so at the maximum the last line is on the
    // bottom row; e.g. 100 lines and 20 rows give 0..80.
    v->setRange(0, std::max(0, count - VisibleLines()));
    v->setPageStep(VisibleLines());
    QScrollBar* h = horizontalScrollBar();
    // Margin plus the widest line plus three spare cells, computed in 64 bits so a very wide line
    // cannot overflow before the clamp; e.g. margin 40, widest 120, cell 8 gives 1024, and an 800
    // px viewport gives a maximum of 224.
    const qint64 width = MarginWidth() + (static_cast<qint64>(m_lines.Widest()) + 3) * m_charWidth;
    h->setRange(0, static_cast<int>(std::clamp<qint64>(width - viewport()->width(), 0, INT_MAX)));
    h->setPageStep(std::max(1, viewport()->width() - MarginWidth()));
    // One arrow-key step sideways moves as many pixels as a row is tall.
    h->setSingleStep(m_lineHeight);
    m_programmaticScroll = false;
}

void CScrollablePage::Clear()
{
    m_lines.Clear();
    // Resets the selection, caret, follow state and both bars after the store has been emptied.
    ResetView();
}

void CScrollablePage::ResetView()
{
    m_selectionPresent = false;
    m_anchor = m_caret = TextPos{};
    m_awayFromEnd = false;
    UpdateScrollBars();
    m_programmaticScroll = true;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    m_programmaticScroll = false;
    viewport()->update();
}

void CScrollablePage::ScrollToBottom()
{
    UpdateScrollBars();
    m_programmaticScroll = true;
    horizontalScrollBar()->setValue(0);
    // The ranges were just updated, so the maximum already counts the newest lines.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_programmaticScroll = false;
    m_awayFromEnd = false;
    viewport()->update();
}

void CScrollablePage::ScrollToTop()
{
    UpdateScrollBars();
    m_programmaticScroll = true;
    verticalScrollBar()->setValue(0);
    m_programmaticScroll = false;
    // At the top the view counts as away from the end, so FollowEnd no longer pulls it down.
    m_awayFromEnd = true;
    viewport()->update();
}

void CScrollablePage::ScrollToRightEnd()
{
    UpdateScrollBars();
    // Not marked as programmatic, so scrollContentsBy treats this as a user move and sets
    // m_awayFromEnd whenever the horizontal value ends above 0.
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
}

void CScrollablePage::EnsureLineVisible(int line)
{
    UpdateScrollBars();
    const int visible = VisibleLines();
    const int first = FirstVisibleLine();
    if (line >= first && line < first + visible)
        return;
    m_programmaticScroll = true;
    verticalScrollBar()->setValue(std::max(0, line - visible / 2));
    m_programmaticScroll = false;
    viewport()->update();
}

void CScrollablePage::FollowEnd()
{
    // While the user is away from the end or drags a selection, only the ranges and the picture
    // are refreshed, so the view does not move under them.
    if (m_awayFromEnd || m_dragging) {
        UpdateScrollBars();
        viewport()->update();
        return;
    }
    ScrollToBottom();
}

void CScrollablePage::scrollContentsBy(int, int)
{
    if (!m_programmaticScroll) {
        // The user moved the view: it stays where it is while the end is
        // out of sight or the view is shifted sideways.
        m_awayFromEnd = verticalScrollBar()->value() < verticalScrollBar()->maximum()
                        || horizontalScrollBar()->value() > 0;
    }
    viewport()->update();
}

void CScrollablePage::ScrollLines(int lines)
{
    // setValue clamps to the bar's range, and the scrollContentsBy that follows counts as a user
    // scroll.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
}

void CScrollablePage::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize changes VisibleLines and so both ranges; a view that follows the end is kept on the
    // bottom line.
    if (m_awayFromEnd)
        UpdateScrollBars();
    else
        ScrollToBottom();
}

void CScrollablePage::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(m_font);
    const QRect area = viewport()->rect();
    painter.fillRect(area, QColor::fromRgb(m_colours.background));
    const int first = FirstVisibleLine();
    // One row more than fits, so a partly shown bottom row is drawn as well.
    const int rows = area.height() / m_lineHeight + 1;
    const int margin = MarginWidth();
    const int scrollX = horizontalScrollBar()->value();
    const bool focused = hasFocus();
    DrawOptions draw{m_options.tabSize, m_options.highlight, m_options.inversion, focused, std::nullopt};
    // Selection reads the store itself, so it is taken before the Read below; it is passed to the
    // span builder only while a selection is present.
    const SelectionRange selection = Selection();
    if (m_selectionPresent)
        draw.selection = selection;
    const int ascent = QFontMetrics(m_font).ascent();
    // Only the cells in view are drawn, whatever the line's length.
    draw.firstCell = scrollX / m_charWidth;
    // Two extra cells cover a partial cell at each edge; e.g. offset 20, cell 8 and a 400 px text
    // area give cells 2 to 54.
    draw.endCell = draw.firstCell + (area.width() - margin) / m_charWidth + 2;

    // What each visible line shows, taken under the lock: its spans and a
    // shallow copy of its text, never its colour pairs.
    struct ShownLine
    {
        TextLine line; // without its pairs
        std::vector<DrawSpan> spans;
        // Stays -1 unless LineSpans reports a cell; the end cursor is drawn only for a value of 0
        // or more.
        int endCell = -1;
    };
    std::vector<ShownLine> shown;
    int count = 0;
    m_lines.Read([&](const LineStore::Lines& lines) {
        count = static_cast<int>(lines.size());
        // Bounded by both the store size and the rows on screen, so a short store yields fewer
        // rows.
        for (int i = first; i < std::min(count, first + rows); ++i) {
            ShownLine& s = shown.emplace_back();
            s.line = TextLine{lines[i].text, lines[i].number, lines[i].timeMs, {}, {}};
            // LineSpans gets the stored line, pairs included, and reports through endCell the cell
            // where the end cursor goes.
            s.spans = LineSpans(lines[i], i, m_colours, draw, &s.endCell);
        }
        // The value is unused; it only gives the callback a result for Read to return.
        return 0;
    });

    for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
        const TextLine& line = shown[row].line;
        const int index = first + row;
        const int y = row * m_lineHeight;
        // Each row is clipped to its text area, so spans scrolled to the left never paint over the
        // margin.
        painter.setClipRect(QRect(margin, y, area.width() - margin, m_lineHeight));
        const int endCell = shown[row].endCell;
        for (const DrawSpan& span : shown[row].spans) {
            // A span's x is the margin, less the horizontal offset, plus its first cell times the
            // cell width.
            const QRect cellRect(margin - scrollX + span.cell * m_charWidth, y, span.cells * m_charWidth,
                                 m_lineHeight);
            if (span.filled)
                painter.fillRect(cellRect, QColor::fromRgb(span.background));
            if (span.length > 0) {
                painter.setPen(QColor::fromRgb(span.foreground));
                DrawRun(painter, line.text, span, cellRect.x(), y + ascent);
            }
        }
        // The cursor follows only the store's last line while it is open, using the count taken in
        // the same Read as the rows. Its rectangle is one pixel smaller each way, because drawRect
        // with a pen covers one more pixel; focused it is filled, unfocused only outlined.
        if (!line.IsComplete() && index == count - 1 && endCell >= 0) {
            const QRect cursor(margin - scrollX + endCell * m_charWidth, y, m_charWidth - 1, m_lineHeight - 1);
            painter.setPen(QColor::fromRgb(m_colours.cursor));
            if (focused)
                painter.fillRect(cursor, QColor::fromRgb(m_colours.cursor));
            painter.drawRect(cursor);
        }
        if (margin > 0) {
            painter.setClipRect(QRect(0, y, margin, m_lineHeight));
            QRgb fg = m_colours.lineNumber, bg = m_colours.background;
            const bool wholeLineSelected =
                m_selectionPresent && m_options.copyWithPrefix
                && ((selection.startLine < index && index <= selection.endLine)
                    || (index == selection.startLine && selection.startColumn == 0));
            if (wholeLineSelected) {
                // Without focus the unfocused colour is used; with inversion the number and
                // background colours swap; otherwise the selection colour is the background.
                if (!focused)
                    bg = UnfocusedSelection;
                else if (m_options.inversion)
                    std::swap(fg, bg);
                else
                    bg = m_colours.selection;
            }
            painter.fillRect(QRect(0, y, margin, m_lineHeight), QColor::fromRgb(bg));
            QString text;
            if (m_options.showNumbers)
                text += (line.number > 0 ? QString::number(line.number) : QString()) + QLatin1Char(' ');
            if (m_options.showTimes)
                text += FormatTimeStamp(line.timeMs) + QLatin1Char(' ');
            painter.setPen(QColor::fromRgb(fg));
            painter.drawText(QRect(0, y, margin, m_lineHeight), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
}

void CScrollablePage::DrawRun(QPainter& painter, const QString& text, const DrawSpan& span, int x, int baseline) const
{
    const QStringView run = QStringView(text).mid(span.from, span.length);
    // A run of ASCII only is drawn in one call, relying on the letter spacing set in the
    // constructor to keep it on the grid.
    if (std::all_of(run.begin(), run.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        painter.drawText(x, baseline, run.toString());
        return;
    }
    // Other characters come from whatever font has them, in widths of
    // their own: each goes to its own cells so the grid holds, drawn whole
    // (a letter with its accents, joined emoji, jamo) so it is shaped as one.
    int cell = span.cell;
    const qsizetype end = span.from + span.length;
    for (qsizetype i = span.from; i < end;) {
        // Each character ends where CharacterEnd says, never past the span's end; its cell count
        // depends on the current cell and the tab size, so it is added after drawing.
        const qsizetype next = CharacterEnd(text, i, end);
        painter.drawText(x + (cell - span.cell) * m_charWidth, baseline, text.mid(i, next - i));
        cell += CharacterCells(text, i, next, cell, m_options.tabSize);
        i = next;
    }
}

SelectionRange CScrollablePage::Selection() const
{
    return m_lines.Read(
        [&](const LineStore::Lines& lines) { return WholeCharacters(lines, OrderSelection(m_anchor, m_caret)); });
}

std::optional<TextPos> CScrollablePage::HitTestAt(QPoint point) const
{
    const PageGeometry geometry = Geometry(); // takes the lock itself
    return m_lines.Read([&](const LineStore::Lines& lines) { return HitTest(lines, geometry, point.x(), point.y()); });
}

int CScrollablePage::LineLength(int line) const
{
    return m_lines.Read([line](const LineStore::Lines& lines) {
        // An index outside the store gives 0; the length is counted in QChar units of the text.
        return line >= 0 && line < static_cast<int>(lines.size()) ? static_cast<int>(lines[line].text.size()) : 0;
    });
}

void CScrollablePage::SetSelection(TextPos anchor, TextPos caret)
{
    m_anchor = anchor;
    m_caret = caret;
    m_selectionPresent = true;
    viewport()->update();
}

void CScrollablePage::SelectLine(int line)
{
    // From column 0 to the text length, so the whole line is selected.
    SetSelection({line, 0}, {line, LineLength(line)});
}

void CScrollablePage::SelectAll()
{
    const int count = m_lines.Count();
    // With an empty store nothing is selected and any existing selection is kept.
    if (count == 0)
        return;
    SetSelection({0, 0}, {count - 1, LineLength(count - 1)});
}

QString CScrollablePage::SelectedText() const
{
    if (!m_selectionPresent)
        return QString();
    // The prefix options decide whether numbers and times go into the copied text.
    const CopyOptions copy{m_options.copyWithPrefix, m_options.showNumbers, m_options.showTimes};
    return m_lines.Read([&](const LineStore::Lines& lines) {
        return SelectionText(lines, WholeCharacters(lines, OrderSelection(m_anchor, m_caret)), copy);
    });
}

void CScrollablePage::CopySelection()
{
    // Without a selection the clipboard is left as it is.
    if (m_selectionPresent)
        QApplication::clipboard()->setText(SelectedText());
}

bool CScrollablePage::event(QEvent* event)
{
    // Tab goes to the port, not to the focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // QAbstractScrollArea would use Tab and Backtab to move the focus before keyPressEvent
            // ran; handled here, they match no case there and go on to keyForOwner.
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CScrollablePage::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        // The page step is VisibleLines, so this moves one screenful of lines.
        v->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_Home:
        if (ctrl)
            ScrollToTop();
        else
            h->setValue(0);
        return;
    case Qt::Key_End:
        if (ctrl)
            ScrollToBottom();
        else
            ScrollToRightEnd();
        return;
    case Qt::Key_Left:
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Right:
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_Up:
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_A:
        // Ctrl+Shift+A is not used here and goes to the owner.
        if (ctrl && !shift) {
            SelectAll();
            return;
        }
        break;
    case Qt::Key_C:
        if (ctrl && !shift) {
            CopySelection();
            return;
        }
        break;
    default:
        break;
    }
    // Every key not returned from above, including Ctrl+Shift+A and Ctrl+Shift+C, goes to the
    // owner.
    emit keyForOwner(event);
}

void CScrollablePage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        emit middleClicked();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (!hasFocus()) {
        // The first click on a page without the focus only gives it the focus.
        setFocus(Qt::MouseFocusReason);
        return;
    }
    const auto hit = HitTestAt(event->position().toPoint());
    // A click that hits no text position does nothing and starts no drag.
    if (!hit)
        return;
    m_dragging = true;
    // A press in the margin starts margin mode, in which the selection covers whole lines.
    if (event->position().x() < MarginWidth())
        m_marginMode = true;
    // Shift keeps the anchor and moves the caret. In margin mode the caret goes to the end of its
    // line when it is below the anchor; otherwise the caret goes to column 0 and the anchor to the
    // end of its line.
    if (event->modifiers() & Qt::ShiftModifier) {
        m_caret = *hit;
        if (m_marginMode) {
            if (m_anchor.line < m_caret.line)
                m_caret.column = LineLength(m_caret.line);
            else
                m_caret.column = 0, m_anchor.column = LineLength(m_anchor.line);
        }
        viewport()->update();
        return;
    }
    m_anchor = *hit;
    // A third click counts only within 500 ms of the double click, each mouse move since then
    // adding 100 ms; e.g. 250 ms with two moves gives 450 and counts, with three moves 550 and
    // does not.
    const bool triple = m_sinceDoubleClick.isValid()
                        && m_sinceDoubleClick.elapsed() + 100 * m_movesSinceDoubleClick < 500;
    // Cleared at once, so a fourth click starts afresh instead of counting as another triple.
    m_sinceDoubleClick.invalidate();
    // A hit with a negative column selects that whole line.
    if (m_anchor.column < 0) {
        SelectLine(m_anchor.line);
        return;
    }
    if (triple) {
        emit tripleClicked(event->position().toPoint());
        return;
    }
    // A plain click collapses the selection onto the hit, ready for a drag.
    m_caret = m_anchor;
    m_selectionPresent = false;
    viewport()->update();
}

void CScrollablePage::DragTo(QPoint point)
{
    const QRect area = viewport()->rect();
    // Below the viewport the view moves down one line; above it, up one line, with y set to 0 so
    // the hit lands on the top row.
    if (point.y() >= area.height())
        ScrollLines(1);
    else if (point.y() < 0)
        ScrollLines(-1), point.setY(0);
    if (point.x() >= area.width())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (point.x() < MarginWidth() && !m_marginMode)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The timer runs only while the cursor is outside the viewport.
    if (area.contains(point))
        m_dragScroll.stop();
    else if (!m_dragScroll.isActive())
        m_dragScroll.start();
    const auto hit = HitTestAt(point);
    if (!hit)
        return;
    const TextPos before = m_caret;
    m_caret = *hit;
    // Leaving the margin for the text ends margin mode for the rest of this drag.
    if (point.x() >= MarginWidth())
        m_marginMode = false;
    // Whole lines in margin mode: upward, the anchor goes to its line end and the caret to column
    // 0; otherwise the anchor to column 0 and the caret to its line end.
    if (m_marginMode) {
        if (m_caret.line < m_anchor.line)
            m_anchor.column = LineLength(m_anchor.line), m_caret.column = 0;
        else
            m_anchor.column = 0, m_caret.column = LineLength(m_caret.line);
    }
    m_caret.column = std::max(0, m_caret.column);
    if (m_caret != before) {
        m_selectionPresent = true;
        // A drag that ends away from the bottom keeps the view there, so FollowEnd does not move
        // it after the release.
        m_awayFromEnd = FirstVisibleLine() < verticalScrollBar()->maximum();
        viewport()->update();
    }
}

void CScrollablePage::mouseMoveEvent(QMouseEvent* event)
{
    // Counted for every move, pressed or not, to shorten the triple-click window.
    ++m_movesSinceDoubleClick;
    if (!(event->buttons() & Qt::LeftButton) || !m_dragging)
        return;
    DragTo(event->position().toPoint());
}

void CScrollablePage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Ends the drag and any margin mode, and stops the drag timer.
    m_marginMode = false;
    m_dragging = false;
    m_dragScroll.stop();
    viewport()->update();
}

void CScrollablePage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Starts the window in which the next press counts as a triple click.
    m_sinceDoubleClick.start();
    m_movesSinceDoubleClick = 0;
    emit doubleClicked(event->position().toPoint());
}

void CScrollablePage::wheelEvent(QWheelEvent* event)
{
    // Three lines per wheel message, whatever its size.
    ScrollLines(event->angleDelta().y() < 0 ? 3 : -3);
    event->accept();
}

void CScrollablePage::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The selection colours and the end cursor are drawn differently with and without focus.
    viewport()->update();
}

void CScrollablePage::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
