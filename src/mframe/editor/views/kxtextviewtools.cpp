// Find, bookmarks, break points and printing of the text view.
#include "common/messagebox.h"
#include "common/termsignals.h"
#include "kxcommands.h"
#include "kxfind.h"
#include "kxfinddialogs.h"
#include "kxprofile.h"
#include "kxtextview.h"
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <array>

// Routes find, bookmark, break point and printing command ids to their handlers; true means the id
// was handled, false lets the caller try other handlers.
bool CKxTextView::OnToolCommand(int id)
{
    // The bookmark commands form one id range, from toggle-bookmark 0 to clear-bookmarks, so they
    // are checked before the switch.
    if (id >= ID_EDIT_TOGGLE_BOOKMARK0 && id <= ID_EDIT_CLEAR_BOOKMARKS) {
        OnBookmarkCommand(id);
        return true;
    }
    switch (id) {
    case ID_EDIT_FIND:
        OnEditFind();
        return true;
    case ID_EDIT_REPEAT:
        OnEditRepeat();
        return true;
    case ID_EDIT_FIND_PREVIOUS:
        // Flipping the up direction for this one repeat and back again keeps the stored direction
        // for later repeats as the user chose it.
        m_lastSearchFlags ^= FIND_DIRECTION_UP;
        OnEditRepeat();
        m_lastSearchFlags ^= FIND_DIRECTION_UP;
        return true;
    case ID_EDIT_TOGGLE_BREAKPOINT:
    case ID_EDIT_NEXT_BREAKPOINT:
    case ID_EDIT_PREV_BREAKPOINT:
    case ID_EDIT_CLEAR_BREAKPOINTS:
        OnBreakpointCommand(id);
        return true;
    case ID_FILE_PAGE_SETUP:
        OnFilePageSetup();
        return true;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
        OnFilePrint(id);
        return true;
    default:
        return false;
    }
}

// ---- Find

bool CKxTextView::FindText(const QByteArray& what, TextPos start, int flags, bool wrap, TextPos& found, int* foundLength)
{
    const int last = GetLineCount() - 1;
    // The search block ends at the end of the last line, so the whole buffer up to there is
    // searched.
    return FindTextInBlock(what, start, TextPos{}, TextPos{GetLineLength(last), last}, flags, wrap, found, foundLength);
}

bool CKxTextView::FindTextInBlock(const QByteArray& what, TextPos start, TextPos blockBegin, TextPos blockEnd,
                                  int flags, bool wrap, TextPos& found, int* foundLength)
{
    // A caller that wants no match length still gets a local to write into, so the line searches
    // always have a target.
    int length = 0;
    if (!foundLength)
        foundLength = &length;
    // Empty search text or an empty block finds nothing.
    if (what.isEmpty() || blockBegin == blockEnd)
        return false;
    if (start < blockBegin)
        start = blockBegin;
    if (flags & FIND_DIRECTION_UP) {
        const int last = GetLineCount() - 1;
        int line = std::min(start.y, last);
        int before = start.x;
        for (bool wrapped = false;;) {
            if (CTermSignals::Requested())
                return false;
            const int at = KxFindLastInLine(m_buffer->PeekLine(line), m_encoding, what, flags, before, foundLength);
            if (at >= 0) {
                found = TextPos{at, line};
                return true;
            }
            if (wrapped && line == start.y)
                return false;
            if (--line < 0) {
                if (!wrap)
                    return false;
                wrap = false;
                wrapped = true;
                line = last;
            }
            // The limit for an earlier line lies past its end, so no part of that line is left
            // out.
            before = GetLineLength(line) + 1;
        }
    }
    // Searching down starts at start.x on the first line and at column 0 on each later one, up to
    // the block's last line. With wrap, one more pass runs from the block's beginning.
    for (;;) {
        TextPos current = start;
        while (current.y <= blockEnd.y && current.y < GetLineCount()) {
            // A search through a large script stops at an end signal, and
            // the program ends without waiting for it.
            if (CTermSignals::Requested())
                return false;
            const int at = KxFindInLine(m_buffer->PeekLine(current.y), m_encoding, what, flags, current.x, foundLength);
            if (at >= 0) {
                // A match running past the block's end column on its last line ends this pass,
                // since no lines follow it.
                if (current.y == blockEnd.y && at + *foundLength > blockEnd.x)
                    break; // a match must end inside the block
                found = TextPos{at, current.y};
                return true;
            }
            current = TextPos{0, current.y + 1};
        }
        if (!wrap)
            return false;
        wrap = false;
        start = blockBegin;
    }
}

bool CKxTextView::HighlightText(TextPos pos, int length)
{
    // The match is selected with caret and anchor at its end, so a following downward repeat
    // starts after it.
    m_cursor = TextPos{pos.x + length, pos.y};
    m_anchor = m_cursor;
    SetSelection(pos, m_cursor);
    UpdateCaret();
    EnsureVisible(m_cursor);
    return true;
}

TextPos CKxTextView::UpwardSearchStart(TextPos pos)
{
    PrepareSelBounds();
    // When a selection ends at pos, as after HighlightText, an upward search starts at the
    // selection's beginning so the same match is not found again.
    return (m_drawSelStart < m_drawSelEnd && pos == m_drawSelEnd) ? m_drawSelStart : pos;
}

// Fills the find dialog from this view's last search, or from the profile when there was none,
// runs it, and stores its settings as the last search.
void CKxTextView::OnEditFind()
{
    CFindTextDlg dialog(this);
    CEditorProfile profile;
    const QString matchCaseKey = QStringLiteral("KxEdit/Find/MatchCase");
    const QString wholeWordKey = QStringLiteral("KxEdit/Find/WholeWord");
    const QString textKey = QStringLiteral("KxEdit/Find/FindWhat");
    const QSettings& settings = profile.Settings();
    const bool storedMatchCase = settings.value(matchCaseKey, 0).toInt() != 0;
    const bool storedWholeWord = settings.value(wholeWordKey, 0).toInt() != 0;
    const QString storedText = settings.value(textKey).toString();
    if (m_lastSearchValid) {
        dialog.m_bMatchCase = m_lastSearchFlags & FIND_MATCH_CASE;
        dialog.m_bWholeWord = m_lastSearchFlags & FIND_WHOLE_WORD;
        // Direction 0 means up and 1 means down.
        dialog.m_nDirection = (m_lastSearchFlags & FIND_DIRECTION_UP) ? 0 : 1;
        dialog.m_sText = m_lastSearchText;
    } else {
        dialog.m_bMatchCase = storedMatchCase;
        dialog.m_bWholeWord = storedWholeWord;
        dialog.m_nDirection = 1;
        dialog.m_sText = storedText;
    }
    PrepareSelBounds();
    // Only a selection within one line replaces the dialog's text.
    if (m_drawSelStart < m_drawSelEnd && m_drawSelStart.y == m_drawSelEnd.y)
        dialog.m_sText = DecodeText(GetTextRange(m_drawSelStart, m_drawSelEnd));
    dialog.m_ptCurrentPos = m_cursor;
    // The selection stays drawn while the modal dialog has the focus.
    SetShowInactiveSelection(true);
    dialog.exec();
    SetShowInactiveSelection(false);
    // The dialog's fields are taken as they are left, whatever exec returned.
    m_lastSearchText = dialog.m_sText;
    m_lastSearchFlags = (dialog.m_bMatchCase ? FIND_MATCH_CASE : 0) | (dialog.m_bWholeWord ? FIND_WHOLE_WORD : 0)
        | (dialog.m_nDirection == 0 ? FIND_DIRECTION_UP : 0);
    m_lastSearchValid = true;
    // Against what the profile held: a value the user kept is no change of
    // this window's, and another window's stored meanwhile stays.
    profile.SetValue(matchCaseKey, int(dialog.m_bMatchCase), int(storedMatchCase));
    profile.SetValue(wholeWordKey, int(dialog.m_bWholeWord), int(storedWholeWord));
    profile.SetValue(textKey, dialog.m_sText, storedText);
}

void CKxTextView::OnEditRepeat()
{
    if (!m_lastSearchValid)
        return;
    const auto what = EncodeText(m_lastSearchText); // none: a text the script cannot hold
    const TextPos start = (m_lastSearchFlags & FIND_DIRECTION_UP) ? UpwardSearchStart(m_cursor) : m_cursor;
    TextPos found;
    int length = 0;
    // A repeat always wraps around.
    if (what && FindText(*what, start, m_lastSearchFlags, true, found, &length))
        HighlightText(found, length);
    else
        ReportNotFound(m_lastSearchText);
}

// ---- Bookmarks and break points

void CKxTextView::GoToLine(int line)
{
    // Caret, anchor and an empty selection all go to column 0 of the line.
    const TextPos pos{0, line};
    SetCursorPos(pos);
    SetSelection(pos, pos);
    m_anchor = pos;
    EnsureVisible(pos);
}

void CKxTextView::OnBookmarkCommand(int id)
{
    // Without an initialized buffer there are no line flags to change.
    if (!m_buffer || !m_buffer->IsInitialized())
        return;
    if (id == ID_EDIT_CLEAR_BOOKMARKS) {
        // The ten bookmarks are ten flag bits, one each, shifted up from LF_BOOKMARK_FIRST.
        for (int n = 0; n < 10; ++n)
            m_buffer->SetLineFlag(-1, LF_BOOKMARK_FIRST << n, false, false);
        return;
    }
    // Toggle ids come before go-to ids; the offset from toggle-bookmark 0 picks the bit, so
    // toggle-bookmark 3 uses LF_BOOKMARK_FIRST << 3 on the caret's line.
    if (id < ID_EDIT_GO_BOOKMARK0) {
        const uint32_t flag = LF_BOOKMARK_FIRST << (id - ID_EDIT_TOGGLE_BOOKMARK0);
        const bool set = !(m_buffer->GetLineFlags(m_cursor.y) & flag);
        m_buffer->SetLineFlag(m_cursor.y, flag, set, set);
        return;
    }
    // A negative line means no line has that bookmark, and the caret stays where it is.
    const int line = m_buffer->FindLineWithFlag(LF_BOOKMARK_FIRST << (id - ID_EDIT_GO_BOOKMARK0));
    if (line >= 0)
        GoToLine(line);
}

void CKxTextView::OnBreakpointCommand(int id)
{
    if (!m_buffer || !m_buffer->IsInitialized())
        return;
    switch (id) {
    case ID_EDIT_TOGGLE_BREAKPOINT:
        m_buffer->SetLineFlag(m_cursor.y, LF_BREAKPOINT, !(m_buffer->GetLineFlags(m_cursor.y) & LF_BREAKPOINT), false);
        // Whether any break point is left is found by searching again after the toggle.
        m_breakpointsExist = m_buffer->FindLineWithFlag(LF_BREAKPOINT) >= 0;
        break;
    case ID_EDIT_NEXT_BREAKPOINT:
    case ID_EDIT_PREV_BREAKPOINT: {
        const int line = id == ID_EDIT_NEXT_BREAKPOINT ? m_buffer->FindNextBreakpointLine(m_cursor.y)
                                                       : m_buffer->FindPrevBreakpointLine(m_cursor.y);
        if (line >= 0)
            GoToLine(line);
        break;
    }
    case ID_EDIT_CLEAR_BREAKPOINTS:
        // Clearing repeats while a line still has the flag, so it ends only when none is found.
        while (m_buffer->FindLineWithFlag(LF_BREAKPOINT) >= 0)
            m_buffer->SetLineFlag(-1, LF_BREAKPOINT, false, false);
        m_breakpointsExist = false;
        break;
    }
}

// ---- Printing

namespace {
// Left, top, right and bottom, in hundredths of a millimetre.
using StoredMargins = std::array<int, 4>;

QString MarginKey(size_t side)
{
    // Names in the same side order as StoredMargins, indexed 0 to 3.
    static const char* const names[] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};
    return QStringLiteral("KxEdit/PageSetup/") + QLatin1String(names[side]);
}

StoredMargins ProfileMarginValues()
{
    CEditorProfile profile;
    StoredMargins margins;
    for (size_t side = 0; side < margins.size(); ++side)
        margins[side] = profile.Settings().value(MarginKey(side), 1000).toInt();
    return margins;
}

QMarginsF MarginsOf(const StoredMargins& margins)
{
    // Hundredths of a millimetre divided by 100 give millimetres.
    return QMarginsF(margins[0] / 100.0, margins[1] / 100.0, margins[2] / 100.0, margins[3] / 100.0);
}
} // namespace

QString CKxTextView::GetPrintFooterText(int page, int pageCount) const
{
    return QString::asprintf("Page %d/%d", page, pageCount);
}

int CKxTextView::PrintDocument(QPrinter& printer)
{
    // Margins are read from the profile on every print, so a page setup made since then applies.
    printer.setPageMargins(MarginsOf(ProfileMarginValues()), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    // The printable area in device pixels at the printer's resolution.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int pages = PrintPages(painter, page.size(), [&] { printer.newPage(); });
    painter.end();
    return pages;
}

int CKxTextView::PrintPages(QPainter& painter, const QSize& page, const std::function<void()>& newPage)
{
    // The screen font at the same physical size on paper, on whole-pixel
    // cells of the paper.
    QFont printFont = TextFont();
    // Screen pixels become points at the screen's DPI: 16 px at 96 DPI gives 12 pt.
    printFont.setPointSizeF(printFont.pixelSize() * 72.0 / logicalDpiY());
    painter.setFont(KxLineRenderer::CellFont(printFont, painter.device()));
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.height();
    // One and a half line heights are kept below for the footer: with a line height of 40 the text
    // area ends 60 pixels above the page's bottom.
    const QRect area(0, 0, page.width(), page.height() - (lineHeight / 2 + lineHeight)); // the footer's band below
    const int numberWidth = metrics.horizontalAdvance(QStringLiteral("00000: "));
    const QRect textColumn(area.left() + numberWidth, 0, area.width() - numberWidth, 0);
    const KxLineRenderer renderer{std::max(1, metrics.horizontalAdvance(QLatin1Char('X'))), metrics.ascent(), false,
                                  textColumn.left(), page.width()};
    // Whole character cells per printed row; longer lines wrap into several rows.
    const int rowCells = textColumn.width() / renderer.charWidth;

    // Lay out the pages, then print them.
    const int count = GetLineCount();
    // Each line's height is its wrap row count times the line height. A line starts a new page
    // when it would not fit below what is already there; on an empty page it stays even if taller
    // than the page.
    std::vector<int> heights(static_cast<size_t>(count));
    std::vector<int> pageStarts{0};
    int y = 0;
    for (int line = 0; line < count; ++line) {
        heights[size_t(line)] = int(KxWrapRows(LineLayout(line), rowCells).size()) * lineHeight;
        if (y > 0 && y + heights[size_t(line)] > area.height()) {
            pageStarts.push_back(line);
            y = 0;
        }
        y += heights[size_t(line)];
    }
    // pageStarts begins with 0, so there is at least one page, footer included, even with no
    // lines.
    const int pages = int(pageStarts.size());
    const QColor ink = painter.pen().color();
    for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
        if (pageIndex > 0)
            newPage();
        const int first = pageStarts[size_t(pageIndex)];
        const int end = pageIndex + 1 < pages ? pageStarts[size_t(pageIndex) + 1] : count;
        y = area.top();
        for (int line = first; line < end; ++line) {
            painter.drawText(QRect(area.left(), y, numberWidth, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                             QString::asprintf("%05d:", line + 1));
            const KxLineLayout& layout = LineLayout(line);
            const std::vector<int> rows = KxWrapRows(layout, rowCells);
            for (size_t row = 0; row < rows.size(); ++row) {
                const int from = rows[row];
                const int to = row + 1 < rows.size() ? rows[row + 1] : layout.CharCount();
                // Shifting the origin by the row's first cell puts that cell at the text column's
                // left edge.
                const int originX = textColumn.left() - layout.cellStart[size_t(from)] * renderer.charWidth;
                renderer.DrawRuns(painter, layout, {KxLineRun{from, to, ink, QColor()}},
                                  QRect(textColumn.left(), y, textColumn.width(), lineHeight), originX);
                y += lineHeight;
            }
        }
        // The footer band starts at the text area's bottom and fills the space kept for it.
        const QRect footer(area.left(), area.bottom(), area.width(), lineHeight / 2 + lineHeight);
        painter.setPen(ink);
        painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                         GetPrintFooterText(pageIndex + 1, pages));
    }
    return pages;
}

void CKxTextView::OnFilePageSetup()
{
    const StoredMargins shown = ProfileMarginValues();
    QPrinter printer;
    printer.setPageMargins(MarginsOf(shown), QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    // Millimetres are stored as rounded hundredths: 12.345 mm becomes 1235.
    const StoredMargins chosen{qRound(margins.left() * 100), qRound(margins.top() * 100),
                               qRound(margins.right() * 100), qRound(margins.bottom() * 100)};
    CEditorProfile profile;
    for (size_t side = 0; side < chosen.size(); ++side)
        profile.SetValue(MarginKey(side), chosen[side], shown[side]);
}

void CKxTextView::OnFilePrint(int id)
{
    QPrinter printer(QPrinter::HighResolution);
    if (id == ID_FILE_PRINT_PREVIEW) {
        QPrintPreviewDialog preview(&printer, this);
        // The preview prints the whole document again each time it asks for its pages.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintDocument(*target); });
        preview.exec();
        return;
    }
    // Only the print command shows the print dialog, and cancelling it prints nothing; direct
    // print uses the printer as constructed.
    if (id == ID_FILE_PRINT) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintDocument(printer);
}
