/*
 * Builds a fixed-height pane, docked at the top, whose buttons come from the frame's command rows,
 * ordered by their place, with a separator after each row that asks for a gap. Each button mirrors
 * a QAction: its enabling and caption follow the action's changed signal, and a click triggers the
 * action. The face widget is painted and laid out through this object's event filter, so Layout
 * runs on each resize of the face and again whenever a caption changes.
 */
#include "mframe/controls/toolbarview.h"

#include "common/apputils.h"
#include "mframe/controls/skinbutton.h"
#include "mframe/controls/skinimages.h"
#include "mframe/shell/commandrows.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kPaneHeight = 45;
constexpr int kButtonHeight = 30;
constexpr int kSeparatorWidth = 30;

} // namespace

CToolbarView::CToolbarView(const std::function<QAction*(int command)>& actionOf, QWidget* parent)
    : QDockWidget(parent)
    , m_strFolder(CAppUtils::GetModuleFolder())
    , m_face(new QWidget(this))
{
    setObjectName(QStringLiteral("Toolbar"));
    // An empty title-bar widget hides the dock's own title bar.
    setTitleBarWidget(new QWidget(this));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::TopDockWidgetArea);
    // The pane offers no pane menu (the main window would show its own).
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_face->setContextMenuPolicy(Qt::PreventContextMenu);
    m_face->setAttribute(Qt::WA_OpaquePaintEvent);
    m_face->setMinimumWidth(100);
    m_face->setFixedHeight(kPaneHeight); // the pane is not resizable
    m_face->installEventFilter(this);
    setWidget(m_face);

    std::vector<const FrameCommandRow*> rows;
    // A row whose place is zero or less gets no button.
    for (const FrameCommandRow& row : FrameCommandRows())
        if (row.button.place > 0)
            rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const FrameCommandRow* a, const FrameCommandRow* b) { return a->button.place < b->button.place; });
    for (const FrameCommandRow* row : rows) {
        AddButton(row->id, actionOf(row->id), row->button);
        if (row->button.gapAfter)
            m_arrButtons.push_back({}); // a separator
    }
}

CToolbarView::~CToolbarView() = default;

void CToolbarView::AddButton(int command, QAction* action, const ToolbarFace& face)
{
    const QString imagePath = m_strFolder + QLatin1Char('/') + QLatin1String(face.image);
    auto* button = new CSkinButton(m_face);
    // Normal, pressed and hover use one image; the skin face drawn behind it shows the difference.
    button->SetImages(imagePath, imagePath, imagePath, SkinImages::DisabledVariant(imagePath));
    button->SetSkin(true);
    button->SetPressOffset(1);
    // The face's text is stored in the action first, so the button and any later check compare
    // against the action's iconText.
    action->setIconText(QLatin1String(face.text));
    button->SetText(action->iconText());
    button->setEnabled(action->isEnabled());
    // The button is the connection's context, so the connection ends when the button is destroyed.
    connect(action, &QAction::changed, button, [this, button, action] {
        button->setEnabled(action->isEnabled());
        // Only a caption change needs a new layout; an enabling change alone stops here.
        if (button->GetText() == action->iconText())
            return;
        button->SetText(action->iconText());
        // The caption's width changed: the row follows it.
        Layout(m_face->width(), m_face->height());
    });
    connect(button, &CSkinButton::clicked, action, &QAction::trigger);
    m_arrButtons.push_back({command, button});
}

CSkinButton* CToolbarView::Button(int command) const
{
    for (const Entry& entry : m_arrButtons)
        if (entry.button && entry.command == command)
            return entry.button;
    return nullptr;
}

void CToolbarView::Layout(int width, int height)
{
    // Buttons are placed from the left edge whatever the width, so the width is not used.
    Q_UNUSED(width);
    const QFontMetrics metrics = m_face->fontMetrics();
    int offset = 0;
    for (size_t index = 0; index < m_arrButtons.size(); ++index) {
        CSkinButton* button = m_arrButtons[index].button;
        if (!button) {
            offset += kSeparatorWidth;
            continue;
        }
        // Room for the 24-pixel icon and the caption as the button draws it.
        const int captionWidth = std::max(metrics.horizontalAdvance(button->GetText()),
                                          QFontMetrics(button->font()).horizontalAdvance(button->GetText()));
        // The index also counts separators. A first caption 40 wide gives x 3 and width 66, and
        // the next entry is at 3 + 25 + 42 = 70. With a height of 45, y = (45 - 30) / 2 = 7.
        button->setGeometry(3 + 25 * int(index) + offset, (height - kButtonHeight) / 2, captionWidth + 26, kButtonHeight);
        offset += captionWidth + 2;
    }
}

bool CToolbarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_face) {
        if (event->type() == QEvent::Paint) {
            PaintFace();
            // Returning true skips the face's own paint; WA_OpaquePaintEvent holds because
            // PaintFace fills the whole face.
            return true;
        }
        if (event->type() == QEvent::Resize)
            Layout(m_face->width(), m_face->height());
    }
    return QDockWidget::eventFilter(watched, event);
}

void CToolbarView::PaintFace()
{
    QPainter painter(m_face);
    const int w = m_face->width();
    const int h = m_face->height();
    painter.fillRect(m_face->rect(), Qt::white);
    // The background image is stretched 20 pixels past the right edge.
    painter.drawImage(QRect(0, 0, w + 20, h), SkinImages::Load(m_strFolder, QStringLiteral("Image\\sa_toolbar_bg.png")));
    painter.setPen(Qt::black);
    // A black line along the bottom row closes the pane.
    painter.drawLine(0, h - 1, w - 1, h - 1);
}
