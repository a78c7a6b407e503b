#pragma once
#include "mframe/controls/lockkeys.h"

#include <QStatusBar>
#include <QString>
#include <array>
#include <optional>

class QTimer;

// The main window's status bar with a face of its own: a dark top line over
// a light grey face, the "sa_handler.png" grip in the bottom-right corner and
// the texts of panes 1 and 2 near the right edge. Pane 0 is the message
// pane; panes 1, 2 and 3 are the Caps, Num and Scroll Lock indicators
// ("CAP", "NUM", "SCRL" while the lock is on), which follow the keyboard.
// Panes 0 and 3 keep their texts but are not drawn. The editor's caret
// position, the encoding its text was read in and its line-end style are
// drawn left of the indicators; a click on the encoding asks for another.
// Left of them stands "Read-only" while the editor's text may not be
// changed, and at the left edge a notice shows for a few seconds.
class CSkinStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kPaneCount = 4;
    static constexpr int kCapsPane = 1;
    static constexpr int kNumPane = 2;
    static constexpr int kScrollPane = 3;

    explicit CSkinStatusBar(QWidget* parent = nullptr);

    // False for a pane index outside 0..3.
    bool SetPaneText(int pane, const QString& text);
    QString GetPaneText(int pane) const;
    // The editor's "Ln, Col" text and its line-end style ("DOS", "UNIX",
    // "MAC", "LF CR"); empty hides one.
    void SetEditorText(const QString& text);
    void SetLineEndText(const QString& text);
    // The encoding the editor's text was read in ("UTF-8", "CP949" ...).
    void SetReadingText(const QString& text);
    QString GetReadingText() const { return m_readingText; }
    // "Read-only" while the editor's text may not be changed; empty hides it.
    void SetReadOnlyText(const QString& text);
    QString GetReadOnlyText() const { return m_readOnlyText; }
    // A notice at the left edge, shown until kNoticeMs after the last one.
    void ShowNotice(const QString& text);
    QString GetNotice() const { return m_notice; }
    static constexpr int kNoticeMs = 8000;
    // Where the encoding is drawn.
    QRect ReadingRect() const;
    // Reads the lock keys and, when they changed, the indicators' texts.
    void UpdateIndicators();

signals:
    // The encoding was clicked; `at` is the global point below its field.
    void readingClicked(const QPoint& at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_strFolder;
    std::array<QString, kPaneCount> m_panes;
    QString m_editorText;
    QString m_lineEndText;
    QString m_readingText;
    QString m_readOnlyText;
    QString m_notice;
    QTimer* m_noticeTimer;
    std::optional<LockKeys> m_locks; // as last shown
};
