/*
 * Drives a CKxEditView in tests. The constructor fills the buffer with the lines joined by CRLF,
 * builds the view on that buffer, then shows and focuses it. Key, Type and Select then act on the
 * view, and Lines reads the buffer back. The destructor frees the view before clearing the buffer
 * the view was given. MarginPoint and CellPoint turn lines and positions into client points for
 * mouse input.
 */
#pragma once
#include "mframe/editor/views/kxcommands.h"
#include "mframe/editor/views/kxeditview.h"
#include <QApplication>
#include <QTest>
#include <memory>

// An edit view on a buffer holding the given lines, shown offscreen at a
// fixed size.
struct ViewFixture {
    CKxTextBuffer buffer;
    std::unique_ptr<CKxEditView> view;

    explicit ViewFixture(const QByteArrayList& lines, QSize size = QSize(640, 320))
    {
        Load(lines);
        view = std::make_unique<CKxEditView>(&buffer);
        Show(size);
    }
    // Leaves view null, so Show must wait until the caller has created a view.
    ViewFixture() = default;
    ~ViewFixture()
    {
        view.reset();
        buffer.ClearAll();
    }
    void Load(const QByteArrayList& lines)
    {
        buffer.InitEmpty(CRLF_MODE_CRLF);
        int endLine = 0, endChar = 0;
        buffer.InsertTextNoUndo(nullptr, 0, 0, lines.join("\r\n"), endLine, endChar);
    }
    void Show(QSize size)
    {
        view->resize(size);
        view->show();
        QApplication::setActiveWindow(view.get());
        view->setFocus();
        // Lets the show, activation and focus take effect before any key event is sent.
        QCoreApplication::processEvents();
    }
    QByteArrayList Lines() const { return buffer.SnapshotLines(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), key, modifiers);
    }
    void Type(const QString& text)
    {
        // QChar::toLatin1 gives 0 for characters outside Latin-1, so only Latin-1 text types as
        // written.
        for (QChar c : text)
            QTest::keyClick(view.get(), c.toLatin1());
    }
    void Select(TextPos start, TextPos end)
    {
        view->SetSelectionAnchor(start);
        // The anchor goes in before the selection, and the cursor is moved to the selection's end
        // last.
        view->SetSelection(start, end);
        view->SetCursorPos(end);
    }
    // Centre of a line's margin, or of a character cell of it.
    QPoint MarginPoint(int line)
    {
        return QPoint(40, (line - view->GetFirstVisibleLine()) * view->GetLineHeight() + view->GetLineHeight() / 2);
    }
    QPoint CellPoint(TextPos pos)
    {
        const QPoint corner = view->TextToClient(pos);
        return corner + QPoint(view->GetCharWidth() / 2, view->GetLineHeight() / 2);
    }
};

inline void PrintTo(const TextPos& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
