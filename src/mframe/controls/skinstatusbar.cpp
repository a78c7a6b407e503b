/*
 * Paints the whole status bar itself, placing each text at a fixed distance from the right edge,
 * and keeps the lock indicators current. The lock state reaches UpdateIndicators three ways: the
 * constructor reads it once, an application-wide event filter queues a read after any key or
 * activation, and a one-second poll catches the rest. The setters store a text and repaint only
 * when it changed. ShowNotice restarts a single-shot timer that clears the notice. A press inside
 * ReadingRect emits readingClicked while an encoding is shown.
 */
#include "mframe/controls/skinstatusbar.h"

#include "common/apputils.h"
#include "mframe/controls/skinbutton.h"
#include "mframe/controls/skinimages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

CSkinStatusBar::CSkinStatusBar(QWidget* parent)
    : QStatusBar(parent)
    , m_strFolder(CAppUtils::GetModuleFolder())
    , m_noticeTimer(new QTimer(this))
{
    m_noticeTimer->setSingleShot(true);
    // The timer fires only for the last notice shown, since each ShowNotice restarts it.
    connect(m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.clear();
        update();
    });
    // The grip is the face's own image; a second one would cover it.
    setSizeGripEnabled(false);
    // The locks change by a key typed into this program, or in another one
    // while this one is in the background: keys and activation read them at
    // once, a slow timer catches the rest.
    qApp->installEventFilter(this);
    // The poll timer is a child of the bar, so it stops and is deleted with it.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &CSkinStatusBar::UpdateIndicators);
    poll->start(1000);
    // m_locks starts empty, so this first read always writes all three indicators.
    UpdateIndicators();
}

void CSkinStatusBar::UpdateIndicators()
{
    const LockKeys locks = ReadLockKeys();
    // Unchanged locks cost no pane writes and no repaint, which keeps the one-second poll cheap.
    if (m_locks == locks)
        return;
    m_locks = locks;
    // A lock that is off gives an empty text, so its pane draws nothing.
    const std::pair<int, QString> indicators[] = {{kCapsPane, locks.caps ? QStringLiteral("CAP") : QString()},
                                                  {kNumPane, locks.num ? QStringLiteral("NUM") : QString()},
                                                  {kScrollPane, locks.scroll ? QStringLiteral("SCRL") : QString()}};
    for (const auto& [pane, text] : indicators)
        SetPaneText(pane, text);
}

bool CSkinStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ApplicationActivate:
        // After the event: the server has the new lock state by then.
        QMetaObject::invokeMethod(this, &CSkinStatusBar::UpdateIndicators, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // Nothing is consumed: every event goes on to its target.
    return QStatusBar::eventFilter(watched, event);
}

void CSkinStatusBar::SetEditorText(const QString& text)
{
    if (m_editorText == text)
        return;
    m_editorText = text;
    update();
}

void CSkinStatusBar::SetLineEndText(const QString& text)
{
    if (m_lineEndText == text)
        return;
    m_lineEndText = text;
    update();
}

void CSkinStatusBar::SetReadingText(const QString& text)
{
    if (m_readingText == text)
        return;
    m_readingText = text;
    update();
}

void CSkinStatusBar::SetReadOnlyText(const QString& text)
{
    if (m_readOnlyText == text)
        return;
    m_readOnlyText = text;
    update();
}

void CSkinStatusBar::ShowNotice(const QString& text)
{
    m_notice = text;
    // start() restarts a running timer, so a new notice gets the full kNoticeMs.
    m_noticeTimer->start(kNoticeMs);
    update();
}

QRect CSkinStatusBar::ReadingRect() const
{
    // The field is 101 pixels wide by inclusive corners: at width 1000 it spans x 484 to 584, from
    // y 3 to two pixels above the bottom.
    return QRect(QPoint(width() - 516, 3), QPoint(width() - 416, height() - 2));
}

void CSkinStatusBar::mousePressEvent(QMouseEvent* event)
{
    const QRect field = ReadingRect();
    // With no encoding shown, the field does not exist and the press goes to QStatusBar.
    if (event->button() == Qt::LeftButton && !m_readingText.isEmpty() && field.contains(event->position().toPoint())) {
        // The bottom-left corner is passed so a menu for the encoding can open just below the
        // field.
        emit readingClicked(mapToGlobal(field.bottomLeft()));
        return;
    }
    QStatusBar::mousePressEvent(event);
}

bool CSkinStatusBar::SetPaneText(int pane, const QString& text)
{
    // An out-of-range pane is refused with false, and nothing is stored or repainted.
    if (pane < 0 || pane >= kPaneCount)
        return false;
    m_panes[size_t(pane)] = text;
    update();
    return true;
}

QString CSkinStatusBar::GetPaneText(int pane) const
{
    return pane >= 0 && pane < kPaneCount ? m_panes[size_t(pane)] : QString();
}

void CSkinStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int right = width();
    const int bottom = height();
    // The dark fill shows only in the top row, as a one-pixel line above the light face.
    painter.fillRect(QRect(0, 0, right, bottom), QColor(92, 92, 92));
    painter.fillRect(QRect(0, 1, right, bottom - 1), QColor(199, 199, 199));

    const QImage grip = SkinImages::Load(m_strFolder, QStringLiteral("Image\\sa_handler.png"));
    if (!grip.isNull())
        painter.drawImage(QPoint(right - 1 - grip.width(), bottom - 2 - grip.height()), grip);

    painter.setFont(CSkinButton::CaptionFont());
    painter.setPen(palette().color(QPalette::WindowText));
    // Both rectangles reach the right edge: a long pane 1 text runs on
    // under pane 2's.
    painter.drawText(QRect(QPoint(right - 350, 3), QPoint(right - 1, bottom - 1)), Qt::AlignLeft | Qt::AlignVCenter, m_panes[1]);
    painter.drawText(QRect(QPoint(right - 180, 3), QPoint(right - 1, bottom - 1)), Qt::AlignLeft | Qt::AlignVCenter, m_panes[2]);
    // The caret text is right-aligned and ends at right - 526, ten pixels left of the encoding
    // field, which starts at right - 516.
    painter.drawText(QRect(QPoint(right - 720, 3), QPoint(right - 526, bottom - 1)), Qt::AlignRight | Qt::AlignVCenter,
                     m_editorText);
    if (!m_readingText.isEmpty()) {
        // A field of its own: it takes a click.
        const QRect field = ReadingRect();
        painter.save();
        painter.setPen(QColor(140, 140, 140));
        painter.drawRect(field.adjusted(0, 0, -1, -1));
        painter.restore();
        painter.drawText(field, Qt::AlignCenter, m_readingText);
    }
    painter.drawText(QRect(QPoint(right - 406, 3), QPoint(right - 356, bottom - 1)), Qt::AlignLeft | Qt::AlignVCenter,
                     m_lineEndText);
    // Where the eye goes when keys change nothing: beside the caret's place.
    const int readOnlyRight = right - 726;
    // Without a read-only field, the notice ends ten pixels left of where that field would end.
    int noticeRight = readOnlyRight - 10;
    if (!m_readOnlyText.isEmpty()) {
        // The field is the text's width plus 12 pixels. With right = 1200 and a 60-pixel text, it
        // spans 402 to 474, and the notice then ends at 392.
        const QRect field(QPoint(readOnlyRight - painter.fontMetrics().horizontalAdvance(m_readOnlyText) - 12, 3),
                          QPoint(readOnlyRight, bottom - 2));
        painter.save();
        painter.setPen(QColor(140, 140, 140));
        painter.drawRect(field.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(170, 0, 0));
        painter.drawText(field.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_readOnlyText);
        painter.restore();
        noticeRight = field.left() - 10;
    }
    if (!m_notice.isEmpty()) {
        // The notice runs from x 10 to noticeRight and is cut with an ellipsis when it is longer.
        const QRect notice(QPoint(10, 3), QPoint(noticeRight, bottom - 1));
        painter.drawText(notice, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_notice, Qt::ElideRight, notice.width()));
    }
}
