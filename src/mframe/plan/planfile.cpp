/*
 * Reads and edits a test plan stored as XML: a root element holding nested suite and case
 * elements, each with name, loop and checked attributes and, for cases, a script path. Load fills
 * a check tree from the file after refusing any file nested deeper than kMaxDepth, and gives each
 * case an index into m_casePaths. Most other operations address one element by a PlanPath, the
 * chain of names from the plan down that PathOf builds from a tree item. They reopen the file from
 * disk, read or change that element through WithElement, and save when they changed it.
 * SaveCheckStates instead walks the tree and the file side by side.
 */
#include "mframe/plan/planfile.h"
#include "common/messagebox.h"
#include "mframe/controls/xml/xml.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace KvXml;

namespace {

// Only suite and case elements take part in paths, nesting and check states; any other child node
// is passed over.
bool IsPlanElement(const CXmlNodePtr& node)
{
    const QString name = node->GetName();
    return name == QLatin1String(CPlanFile::kSuite) || name == QLatin1String(CPlanFile::kCase);
}

// Tree caption: the name, then the loop count in brackets, e.g. name "Login" with loop "3" gives
// "Login (3)".
QString ItemText(const QString& name, const QString& loop)
{
    return name + QStringLiteral(" (") + loop + QLatin1Char(')');
}

// The element a chain of names addresses, or a null node.
CXmlNodePtr Find(CXml& xml, const PlanPath& path)
{
    // The first name must be the root's own name; e.g. ["PlanTest", "S1", "C"] matches the root,
    // then its first suite or case named S1, then that element's first suite or case named C. With
    // duplicate names the first in document order wins.
    CXmlNodePtr node = xml.GetRoot();
    if (path.isEmpty() || node->IsNull() || node->GetAttribute(QStringLiteral("name"), QString()) != path.first())
        return std::make_shared<CXmlNode>();
    for (qsizetype level = 1; level < path.size(); ++level) {
        const CXmlNodesPtr children = node->GetChildren();
        CXmlNodePtr next = std::make_shared<CXmlNode>();
        for (int i = 0; i < children->GetCount(); ++i) {
            CXmlNodePtr child = children->GetItem(i);
            if (IsPlanElement(child) && child->GetAttribute(QStringLiteral("name"), QString()) == path[level]) {
                next = child;
                break;
            }
        }
        // A level with no matching child ends the search and returns that empty node.
        if (next->IsNull())
            return next;
        node = next;
    }
    return node;
}

// The suites and cases below an element, in document order.
QList<CXmlNodePtr> PlanChildren(const CXmlNodePtr& element)
{
    QList<CXmlNodePtr> out;
    const CXmlNodesPtr children = element->GetChildren();
    for (int i = 0; i < children->GetCount(); ++i) {
        CXmlNodePtr child = children->GetItem(i);
        if (IsPlanElement(child))
            out.append(child);
    }
    return out;
}

// How deep suites and cases nest below the root (level 1), counted without
// recursion and no further than one level past `limit`.
int NestingDepth(const CXmlNodePtr& root, int limit)
{
    // Depth-first walk on an explicit stack, so a deeply nested file cannot exhaust the call stack
    // during the check; it stops once deepest passes limit, e.g. with limit 3 it stops after
    // popping a level-4 element and returns 4.
    int deepest = 0;
    std::vector<std::pair<CXmlNodePtr, int>> open{{root, 1}};
    while (!open.empty() && deepest <= limit) {
        const auto [node, level] = open.back();
        open.pop_back();
        deepest = std::max(deepest, level);
        for (const CXmlNodePtr& child : PlanChildren(node))
            open.emplace_back(child, level + 1);
    }
    return deepest;
}

} // namespace

const QByteArray& CPlanFile::Template()
{
    // A plan with only its root element, named PlanTest, loop 1 and checked, with CRLF line ends.
    static const QByteArray bytes("<TestPlan name=\"PlanTest\" loop=\"1\" checked=\"1\">\r\n</TestPlan>\r\n");
    return bytes;
}

// Switching files drops the previous plan's name and case paths, so indices handed out for the old
// file no longer point anywhere.
void CPlanFile::SetFile(const QString& path)
{
    m_filePath = path;
    m_planName.clear();
    m_casePaths.clear();
}

// Returns the new path's position, which stays valid until SetFile or the next Load clears the
// list.
int CPlanFile::AppendCasePath(const QString& path)
{
    m_casePaths.append(path);
    return int(m_casePaths.size() - 1);
}

int CPlanFile::Load(CCheckTree& tree)
{
    // Cleared before any check, so a failed load also leaves no case paths behind.
    m_casePaths.clear();
    CXml xml;
    if (!xml.Open(m_filePath))
        return 0;
    CXmlNodePtr root = xml.GetRoot();
    if (root->IsNull())
        return 0;
    // Checked before any item is inserted; LoadChildren recurses once per level, and this bound
    // keeps that recursion to kMaxDepth levels.
    if (NestingDepth(root, kMaxDepth) > kMaxDepth) {
        ShowMessageBox(QStringLiteral("The plan nests suites more than %1 levels deep and cannot be loaded.\n%2")
                           .arg(kMaxDepth)
                           .arg(m_filePath));
        return 0;
    }
    m_planName = root->GetAttribute(QStringLiteral("name"), QString());
    const QString loop = root->GetAttribute(QStringLiteral("loop"), QString());
    // The root item goes under item 0 and carries index -1, as suites do; only cases get an index
    // into m_casePaths.
    const CCheckTree::Item rootItem = tree.InsertItem(0, ItemText(m_planName, loop), 0, 1,
                                                      QVariant::fromValue(PlanItemInfo{m_planName, loop, -1}));
    tree.SetCheckState(rootItem, root->GetAttribute(QStringLiteral("checked"), 0));
    LoadChildren(tree, rootItem, *root);
    return 1;
}

void CPlanFile::LoadChildren(CCheckTree& tree, CCheckTree::Item parentItem, CXmlNode& element)
{
    const CXmlNodesPtr children = element.GetChildren();
    for (int i = 0; i < children->GetCount(); ++i) {
        CXmlNodePtr child = children->GetItem(i);
        const QString kind = child->GetName();
        const QString name = child->GetAttribute(QStringLiteral("name"), QString());
        const QString loop = child->GetAttribute(QStringLiteral("loop"), QString());
        const int checked = child->GetAttribute(QStringLiteral("checked"), 0);
        if (kind == QLatin1String(kSuite)) {
            const CCheckTree::Item item = tree.InsertItem(parentItem, ItemText(name, loop), 0, 1,
                                                          QVariant::fromValue(PlanItemInfo{name, loop, -1}));
            tree.SetCheckState(item, checked);
            LoadChildren(tree, item, *child);
            tree.Expand(item, true);
        } else if (kind == QLatin1String(kCase)) {
            // The index is the case's position in m_casePaths, in document order; PlanItemInfo
            // keeps it so a tree item can find its script path without rereading the file.
            const int index = AppendCasePath(child->GetAttribute(QStringLiteral("path"), QString()));
            const CCheckTree::Item item = tree.InsertItem(parentItem, ItemText(name, loop), 2, 3,
                                                          QVariant::fromValue(PlanItemInfo{name, loop, index}));
            tree.SetCheckState(item, checked);
        }
    }
}

// Opens the file, applies `change` to the addressed element and, when
// `save`, writes the file back. 0 when the file does not open or the element
// is not there.
int CPlanFile::WithElement(const PlanPath& path, bool save, const std::function<void(CXmlNodePtr&)>& change)
{
    CXml xml;
    if (!xml.Open(m_filePath))
        return 0;
    CXmlNodePtr element = Find(xml, path);
    if (element->IsNull())
        return 0;
    change(element);
    // Reads as (!save || Save) ? 1 : 0: a read-only call succeeds once the element is found, a
    // changing call also needs the save to succeed.
    return !save || xml.Save(m_filePath) ? 1 : 0;
}

int CPlanFile::WriteAttribute(const PlanPath& path, const QString& attribute, const QString& value)
{
    return WithElement(path, true, [&](CXmlNodePtr& element) { element->SetAttribute(attribute, value); });
}

int CPlanFile::GetCasePath(const PlanPath& path, QString& out)
{
    return WithElement(path, false, [&](CXmlNodePtr& element) { out = element->GetAttribute(QStringLiteral("path"), QString()); });
}

int CPlanFile::DeleteItem(const PlanPath& path)
{
    // One name addresses the root and an empty path nothing, so both return 0 without opening the
    // file.
    if (path.size() < 2) // the plan itself is never deleted
        return 0;
    return WithElement(path, true, [](CXmlNodePtr& element) { element->Detach(); });
}

int CPlanFile::SaveCheckStates(const CCheckTree& tree)
{
    CXml xml;
    if (!xml.Open(m_filePath))
        return 0;
    const CXmlNodePtr root = xml.GetRoot();
    const QList<CCheckTree::Item> top = tree.Children(0);
    if (root->IsNull() || top.isEmpty())
        return 0;
    // Pairs each file element with the tree item at the same position among plan children,
    // stopping at the shorter list; this relies on the tree having been built by Load from this
    // file in the same order.
    const std::function<void(const CXmlNodePtr&, CCheckTree::Item)> write = [&](const CXmlNodePtr& element, CCheckTree::Item item) {
        element->SetAttribute(QStringLiteral("checked"), tree.GetCheckState(item));
        const QList<CXmlNodePtr> elements = PlanChildren(element);
        const QList<CCheckTree::Item> items = tree.Children(item);
        for (qsizetype k = 0; k < elements.size() && k < items.size(); ++k)
            write(elements[k], items[k]);
    };
    // Only the first top-level tree item is matched with the root element.
    write(root, top.first());
    return xml.Save(m_filePath) ? 1 : 0;
}

int CPlanFile::AddItem(const PlanPath& parent, const QString& casePath, const QString& name, int checked, int loop, bool suite)
{
    return WithElement(parent, true, [&](CXmlNodePtr& element) {
        // Name, checked and loop are written on both kinds; only a case gets a path attribute.
        // Neither the tree nor m_casePaths is updated here.
        CXmlNodePtr added = element->NewChild(QLatin1String(suite ? kSuite : kCase));
        added->SetAttribute(QStringLiteral("name"), name);
        if (!suite)
            added->SetAttribute(QStringLiteral("path"), casePath);
        added->SetAttribute(QStringLiteral("checked"), checked);
        added->SetAttribute(QStringLiteral("loop"), loop);
    });
}

int CPlanFile::GetChildNames(const PlanPath& path, QStringList& names)
{
    return WithElement(path, false, [&](CXmlNodePtr& element) {
        // Collects the name attribute of every child node, not only suites and cases, with an
        // empty string where a child has none.
        const CXmlNodesPtr children = element->GetChildren();
        for (int i = 0; i < children->GetCount(); ++i)
            names.append(children->GetItem(i)->GetAttribute(QStringLiteral("name"), QString()));
    });
}

PlanPath CPlanFile::PathOf(const CCheckTree& tree, CCheckTree::Item item)
{
    PlanPath path;
    // Climbs from the item until item 0, prepending each name, so the path starts with the plan's
    // name as Find expects; e.g. a case C in suite S1 of plan PlanTest gives ["PlanTest", "S1",
    // "C"].
    for (; item; item = tree.Parent(item))
        path.prepend(tree.ItemData(item).value<PlanItemInfo>().name);
    return path;
}
