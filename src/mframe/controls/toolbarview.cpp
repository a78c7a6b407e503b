#include "mframe/controls/toolbarview.h"

#include "common/apputils.h"
#include "mframe/controls/skinbutton.h"
#include "mframe/controls/skinimages.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace {

struct ButtonRow {
    int command; // 0: a separator
    const char* image;
    const char* text;
};

// The row in display order; the trailing blanks widen those buttons.
constexpr ButtonRow kButtons[] = {
    {ToolbarCommand::OpenPlan, "image\\FileOpen.png", "OpenPlan"},
    {ToolbarCommand::OpenScript, "image\\sc_open_script.png", "OpenScript"},
    {ToolbarCommand::SaveScript, "image\\sc_save_script.png", "SaveScript"},
    {ToolbarCommand::DebugScript, "image\\sc_debug.png", "DebugScript"},
    {0, nullptr, nullptr},
    {ToolbarCommand::PlanRun, "image\\33.png", "PlanRun"},
    {ToolbarCommand::Run, "image\\11.png", "Run   "},
    {ToolbarCommand::Stop, "image\\22.png", "Stop  "},
    {ToolbarCommand::Pause, "image\\44.png", "Pause "},
    {0, nullptr, nullptr},
};

constexpr int kStartEnabled[] = {ToolbarCommand::OpenPlan, ToolbarCommand::OpenScript, ToolbarCommand::SaveScript};

constexpr int kPaneHeight = 45;
constexpr int kButtonHeight = 30;
constexpr int kSeparatorWidth = 30;

} // namespace

CToolbarView::CToolbarView(QWidget* parent)
    : QDockWidget(parent)
    , m_strFolder(CAppUtils::GetModuleFolder())
    , m_face(new QWidget(this))
{
    setObjectName(QStringLiteral("Toolbar"));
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

    for (const ButtonRow& row : kButtons) {
        if (row.command == 0)
            AddSeparator();
        else
            AddButton(row.command, m_strFolder + QLatin1Char('/') + QLatin1String(row.image), QLatin1String(row.text));
    }
}

CToolbarView::~CToolbarView() = default;

bool CToolbarView::AddButton(int command, const QString& imagePath, const QString& text)
{
    auto* button = new CSkinButton(m_face);
    button->SetText(text);
    button->SetImages(imagePath, imagePath, imagePath, SkinImages::DisabledVariant(imagePath));
    button->SetSkin(true);
    button->SetPressOffset(1);
    button->setEnabled(std::find(std::begin(kStartEnabled), std::end(kStartEnabled), command) != std::end(kStartEnabled));
    connect(button, &CSkinButton::clicked, this, [this, command] { emit commandIssued(command); });
    m_arrButtons.push_back({command, button});
    return true;
}

void CToolbarView::AddSeparator()
{
    m_arrButtons.push_back({});
}

CSkinButton* CToolbarView::Button(int command) const
{
    for (const Entry& entry : m_arrButtons)
        if (entry.button && entry.command == command)
            return entry.button;
    return nullptr;
}

void CToolbarView::SetButtonState(int command, bool enable, int flag)
{
    CSkinButton* button = Button(command);
    if (!button)
        return;
    button->setEnabled(enable);
    if (command == ToolbarCommand::Pause) {
        button->SetText(flag ? QStringLiteral("Resume") : QStringLiteral("Pause "));
        // The caption's width changed: the row follows it.
        Layout(m_face->width(), m_face->height());
    }
}

void CToolbarView::Layout(int width, int height)
{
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
        button->setGeometry(3 + 25 * int(index) + offset, (height - kButtonHeight) / 2, captionWidth + 26, kButtonHeight);
        offset += captionWidth + 2;
    }
}

bool CToolbarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_face) {
        if (event->type() == QEvent::Paint) {
            PaintFace();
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
    painter.drawImage(QRect(0, 0, w + 20, h), SkinImages::Load(m_strFolder, QStringLiteral("Image\\sa_toolbar_bg.png")));
    painter.setPen(Qt::black);
    painter.drawLine(0, h - 1, w - 1, h - 1);
}
