/*
 * The "Property Tree" pane. ShowNode lists one ViewNode under its title item, one child per kRows
 * entry, each carrying a PropertyValue. A right-click makes the clicked item current and offers
 * four script commands. RunCommand builds the script line only when the current item's label is
 * the one the command needs, and passes it to the insert callback with the class of the shown
 * view.
 */
#include "mframe/panes/propertytreewnd.h"

#include "mframe/controls/hstreectrl.h"
#include "mframe/panes/panetree.h"

#include <QMenu>

namespace {

// One listed property: its label and how it is shown.
struct PropertyRow {
    const char* label;
    // Exactly one of `text` and `number` is set in each row; `text` is used when it is not null.
    QString ViewNode::*text;
    int ViewNode::*number;
};
const PropertyRow kRows[] = {
    {"szClassName", &ViewNode::ClassName, nullptr},
    {"mText", &ViewNode::Text, nullptr},
    {"Full_ID", &ViewNode::FullId, nullptr},
    {"ID", &ViewNode::ShortId, nullptr},
    {"nDepth", nullptr, &ViewNode::Depth},
    {"nIndex", nullptr, &ViewNode::ListIndex},
    {"nLeft", nullptr, &ViewNode::Left},
    {"nTop", nullptr, &ViewNode::Top},
    {"nRight", nullptr, &ViewNode::Right},
    {"nBottom", nullptr, &ViewNode::Bottom},
    {"nCenterX", nullptr, &ViewNode::CenterX},
    {"nCenterY", nullptr, &ViewNode::CenterY},
    {"bWillNotDraw", nullptr, &ViewNode::WillNotDraw},
    {"isFocusable", nullptr, &ViewNode::isFocusable},
    {"isFocused", nullptr, &ViewNode::isFocused},
    {"isShown", nullptr, &ViewNode::isShown},
    {"nCount", nullptr, &ViewNode::Count},
    {"nFPos", nullptr, &ViewNode::FPos},
    {"nLPos", nullptr, &ViewNode::LPos},
    {"szPath", &ViewNode::Path, nullptr},
};

// The nine items ResetTree adds under a title.
const char* const kCategories[] = {"Drawing", "Events", "Focus", "Layout", "Measurement",
                                   "Miscellaneous", "Padding", "Scrolling", "Text"};

// What a property item carries: its label and its value as the view has it.
struct PropertyValue {
    QString label;
    QString value;
};

} // namespace

// Lets PropertyValue be stored in and read back from an item's QVariant.
Q_DECLARE_METATYPE(PropertyValue)

CPropertyTreeWnd::CPropertyTreeWnd(std::function<void(const QString&)> insertScriptLine, QWidget* parent)
    : QDockWidget(QStringLiteral("Property Tree"), parent), m_insertScriptLine(std::move(insertScriptLine))
{
    setObjectName(QStringLiteral("Property Tree"));
    m_treeCtrl = MakePaneTree(this, QStringLiteral("propertyTree"));
    setWidget(m_treeCtrl);
    connect(m_treeCtrl, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { ShowMenu(pos); });
}

CPropertyTreeWnd::~CPropertyTreeWnd() = default;

void CPropertyTreeWnd::ShowNode(const ViewNode& node)
{
    m_treeCtrl->Clear();
    m_className = node.ClassName;
    // The title is a top item, and every property row goes beneath it.
    const quintptr title = m_treeCtrl->InsertItem(0, node.TitleName, 0, 0, QVariant());
    for (const PropertyRow& row : kRows) {
        // Numeric fields are shown in decimal.
        const QString value = row.text ? node.*row.text : QString::number(node.*row.number);
        const QString label = QLatin1String(row.label);
        m_treeCtrl->InsertItem(title, label + QStringLiteral(" : ") + value, 0, 0,
                               QVariant::fromValue(PropertyValue{label, value}));
    }
    m_treeCtrl->Expand(title, true);
}

void CPropertyTreeWnd::ResetTree(const QString& title)
{
    m_treeCtrl->Clear();
    m_className.clear();
    if (title.isEmpty())
        return;
    const quintptr top = m_treeCtrl->InsertItem(0, title, 0, 0, QVariant());
    for (const char* category : kCategories)
        m_treeCtrl->InsertItem(top, QLatin1String(category), 0, 0, QVariant());
}

void CPropertyTreeWnd::RunCommand(ScriptLines::PropertyCommand command)
{
    const quintptr item = m_treeCtrl->CurrentItem();
    if (!item)
        return;
    // The item turns bold even when the label check below fails.
    m_treeCtrl->SetItemBold(item, true);
    // The title and category items carry no PropertyValue, so their label reads empty and never
    // matches.
    const PropertyValue property = m_treeCtrl->ItemData(item).value<PropertyValue>();
    // For example, the text commands need the "mText" item, and the full-identifier commands need
    // "Full_ID".
    if (property.label != QLatin1String(ScriptLines::InfoOf(command).label))
        return;
    if (m_insertScriptLine)
        m_insertScriptLine(ScriptLines::PropertyLine(command, m_className, property.value));
}

void CPropertyTreeWnd::ShowMenu(const QPoint& pos)
{
    const quintptr hit = m_treeCtrl->ItemAt(pos);
    if (!hit)
        return;
    // The clicked item becomes current before the menu opens, so the chosen command acts on it.
    m_treeCtrl->m_hCurrentItem = hit;
    m_treeCtrl->SetCurrentItem(hit);
    QMenu menu(this);
    for (ScriptLines::PropertyCommand command :
         {ScriptLines::PropertyCommand::PushByFullIdRO, ScriptLines::PropertyCommand::PushByTextRO,
          ScriptLines::PropertyCommand::IsObjectByFullIdRO, ScriptLines::PropertyCommand::IsObjectByTextRO})
        menu.addAction(QLatin1String(ScriptLines::InfoOf(command).caption), this, [this, command] { RunCommand(command); });
    // The menu runs modally at the click point, mapped from the viewport to screen coordinates.
    menu.exec(m_treeCtrl->viewport()->mapToGlobal(pos));
}
