#pragma once
#include "terminal/linestore.h"
#include "terminal/pagecolours.h"
#include "terminal/pagelogic.h"
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

// The terminal's text view: numbered, time-stamped lines with colour
// attributes, an optional margin for numbers and times, a selection, the end
// cursor after the open line. It paints only the visible lines of its
// LineStore, which the receive processing and the search thread fill; it
// never interprets bytes. The vertical bar counts lines, the horizontal one
// pixels.
class QPainter;

class CScrollablePage : public QAbstractScrollArea
{
    Q_OBJECT
public:
    struct ViewOptions
    {
        bool showNumbers = false;
        bool showTimes = false;
        bool inversion = false;
        bool copyWithPrefix = false;
        int tabSize = 8;
        bool highlight = false; // code 255 shows the highlight colour
        bool operator==(const ViewOptions&) const = default;
    };

    explicit CScrollablePage(QWidget* parent = nullptr);

    LineStore& Lines() { return m_lines; }
    const LineStore& Lines() const { return m_lines; }

    void SetViewOptions(const ViewOptions& options);
    void SetColours(const PageColours& colours);
    const PageColours& Colours() const { return m_colours; }

    // Empties the page: lines, positions, selection, widest line, follow.
    void Clear();
    // The view of an emptied page: positions, selection and follow reset.
    void ResetView();
    // Scroll bars from the current line count and widest line.
    void UpdateScrollBars();
    void ScrollToBottom();
    void ScrollToTop();
    void ScrollToRightEnd();
    void EnsureLineVisible(int line);
    // New lines arrived: follow the end unless the user scrolled away or
    // drags a selection.
    void FollowEnd();

    // Set while the user keeps the view away from the end.
    void SetAwayFromEnd(bool away) { m_awayFromEnd = away; }
    bool IsDragging() const { return m_dragging; }

    std::optional<TextPos> HitTestAt(QPoint point) const;
    bool HasSelection() const { return m_selectionPresent; }
    // Always whole characters, whatever cells the anchor and caret fell on.
    SelectionRange Selection() const;
    TextPos Anchor() const { return m_anchor; }
    TextPos Caret() const { return m_caret; }
    void SetSelection(TextPos anchor, TextPos caret);
    void SelectLine(int line);
    void SelectAll();
    QString SelectedText() const;
    void CopySelection();

    int FirstVisibleLine() const;
    int VisibleLines() const;
    PageGeometry Geometry() const;

signals:
    void doubleClicked(QPoint point);
    void tripleClicked(QPoint point);
    void middleClicked();
    // A key the page does not use, for the owner (typing, commands).
    void keyForOwner(QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int MarginWidth() const;
    // The characters of `span` at x, each non-ASCII one on its own cells.
    void DrawRun(QPainter& painter, const QString& text, const DrawSpan& span, int x, int baseline) const;
    void ScrollLines(int lines);
    void DragTo(QPoint point);
    int LineLength(int line) const;

    LineStore m_lines;
    ViewOptions m_options;
    PageColours m_colours;
    QFont m_font;
    int m_lineHeight = 1;
    int m_charWidth = 1;

    bool m_awayFromEnd = false;
    bool m_programmaticScroll = false;
    TextPos m_anchor, m_caret;
    bool m_selectionPresent = false;
    bool m_marginMode = false;
    bool m_dragging = false;
    QElapsedTimer m_sinceDoubleClick;
    int m_movesSinceDoubleClick = 0;
    QTimer m_dragScroll;
};
