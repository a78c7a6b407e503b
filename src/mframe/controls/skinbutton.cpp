/*
 * Draws a toolbar button from cached skin images and tracks which face to show: normal, hover or
 * pressed. Enter, leave, press and release set m_nState and m_bHover. While the hover face shows,
 * the button filters the application's events, so pointer moves that Qt reports with no enter or
 * leave still reach FollowPointer; changeEvent checks again when the window's activation changes.
 * paintEvent clips to rounded corners, lays the skin face behind, then draws the state's icon and
 * the caption, both shifted by the press offset while pressed.
 */
#include "mframe/controls/skinbutton.h"

#include "common/apputils.h"
#include "mframe/controls/fontfaces.h"
#include "mframe/controls/skinimages.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// The centre piece starts and ends this many pixels from the sides, while the left and right
// pieces are drawn at their own image widths.
constexpr int kSkinEdge = 5;            // width of the left and right skin pieces
constexpr qreal kCornerRadius = 5.5;    // rounded corners of 11 x 11
const QColor kCaptionColor(70, 70, 70);
const QColor kDisabledCaptionColor(170, 170, 170);
} // namespace

CSkinButton::CSkinButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_strFolder(CAppUtils::GetModuleFolder())
{
    setFont(CaptionFont());
    setFocusPolicy(Qt::NoFocus); // a click leaves the keyboard with the script
}

QFont CSkinButton::CaptionFont()
{
    QFont font(FontFaces::Installed(QStringLiteral("Segoe UI")));
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

void CSkinButton::SetImages(const QString& normal, const QString& pressed, const QString& hover,
                            const QString& disabled)
{
    m_imagePaths[StateNormal] = normal;
    m_imagePaths[StatePressed] = pressed;
    m_imagePaths[StateHover] = hover;
    m_imagePaths[StateInactive] = disabled;
    update();
}

QImage CSkinButton::Image(int state) const
{
    const QString& path = m_imagePaths[size_t(state)];
    return path.isEmpty() ? QImage() : SkinImages::Load(path);
}

void CSkinButton::SetText(const QString& text)
{
    m_strText = text;
    update();
}

void CSkinButton::SetSkin(bool skin)
{
    m_bSkin = skin;
    update();
}

void CSkinButton::enterEvent(QEnterEvent* event)
{
    // A disabled button takes no hover, as it takes no clicks.
    if (isEnabled() && !m_bPressed) {
        m_bHover = true;
        m_nState = StateHover;
        update();
        // From now on every pointer move in the application reaches eventFilter, not only those
        // over the button.
        qApp->installEventFilter(this);
    }
    QAbstractButton::enterEvent(event);
}

void CSkinButton::leaveEvent(QEvent* event)
{
    // No tracking is needed off the button; the filter goes until the next enter or hover.
    qApp->removeEventFilter(this);
    m_bHover = false;
    // Leaving also ends a press, so dragging out shows the normal face, and the release then lands
    // on StateNormal because m_bHover is false.
    m_bPressed = false;
    m_nState = StateNormal;
    update();
    QAbstractButton::leaveEvent(event);
}

void CSkinButton::changeEvent(QEvent* event)
{
    // A modal dialog or a menu takes the pointer without a leave: when the
    // window is active again, the face follows where the pointer is now.
    if (event->type() == QEvent::ActivationChange && !m_bPressed)
        FollowPointer();
    QAbstractButton::changeEvent(event);
}

void CSkinButton::FollowPointer()
{
    const bool hover = isEnabled() && isActiveWindow() && rect().contains(mapFromGlobal(QCursor::pos()));
    // The state check matters when m_bHover and m_nState disagree, as at start, where m_bHover is
    // true but the state is normal.
    if (hover != m_bHover || m_nState != (hover ? StateHover : StateNormal)) {
        m_bHover = hover;
        m_nState = hover ? StateHover : StateNormal;
        update();
    }
    if (hover)
        qApp->installEventFilter(this); // once: a second install only moves it to the front
    else
        qApp->removeEventFilter(this);
}

bool CSkinButton::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
        // Skipped while pressed, so a press held while the pointer moves keeps the pressed face.
        if (!m_bPressed)
            FollowPointer();
        break;
    default:
        break;
    }
    // The base result is returned, so the event still reaches its own target.
    return QAbstractButton::eventFilter(watched, event);
}

void CSkinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = true;
        m_nState = StatePressed;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = false;
        // The face after a release follows m_bHover: hover if the pointer is still on the button,
        // normal otherwise.
        m_nState = m_bHover ? StateHover : StateNormal;
        update();
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CSkinButton::PaintSkin(QPainter& painter, const char* face) const
{
    const auto piece = [&](const char* part) {
        return SkinImages::Load(m_strFolder,
                                QStringLiteral("Image\\sc_toolbar_btn_%1_%2.png").arg(QLatin1String(face), QLatin1String(part)));
    };
    const int w = width();
    const int h = height();
    const QImage left = piece("left");
    const QImage right = piece("right");
    painter.drawImage(QRect(0, 0, left.width(), h), left);
    painter.drawImage(QRect(kSkinEdge, 0, w - 2 * kSkinEdge, h), piece("center"));
    painter.drawImage(QRect(w - kSkinEdge, 0, right.width(), h), right);
}

void CSkinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bSkin) {
        QPainterPath corners;
        corners.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.setClipPath(corners);
        // Only the hover and pressed states have a skin face; the normal face lets whatever lies
        // below show through.
        if (m_nState == StateHover)
            PaintSkin(painter, "over");
        else if (m_nState == StatePressed)
            PaintSkin(painter, "click");
    }

    // A disabled button always takes the inactive image, whatever its state.
    const QImage icon = Image(isEnabled() ? m_nState : StateInactive);
    const int shift = m_bPressed ? m_nPressOffset : 0;
    if (!icon.isNull())
        painter.drawImage(QPoint(shift, (height() - icon.height()) / 2 + shift), icon);

    if (m_strText.isEmpty())
        return;
    const bool multiLine = m_strText.contains(QLatin1Char('\n'));
    // The caption sits right of the icon (two pixels lower when it has
    // several lines) and moves with the press offset as a whole.
    const QRect box = QRect(icon.width(), multiLine ? 2 : 0, width() - icon.width(), height()).translated(shift, shift);
    painter.setPen(isEnabled() ? kCaptionColor : kDisabledCaptionColor);
    if (multiLine)
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_strText);
    else
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(m_strText, Qt::ElideRight, box.width()));
}
