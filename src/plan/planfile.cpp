#include "plan/planfile.h"
#include "common/storedpath.h"
#include "plan/plantext.h"
#include "common/messagebox.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

#include <functional>

namespace {

bool IsPlanElement(const PlanText& text, int element)
{
    const QByteArray& name = text.At(element).name;
    return name == CPlanFile::kSuite || name == CPlanFile::kCase;
}

// The suites and cases below an element of the text, in document order.
QList<int> PlanChildren(const PlanText& text, int element)
{
    QList<int> out;
    for (int child : text.At(element).children)
        if (IsPlanElement(text, child))
            out.append(child);
    return out;
}

// The element of the text a chain of names addresses, or -1.
int Find(const PlanText& text, const PlanPath& path)
{
    int element = text.Root();
    if (path.isEmpty() || element < 0 || text.Value(element, "name") != path.first())
        return -1;
    for (qsizetype level = 1; level < path.size() && element >= 0; ++level) {
        const QList<int> children = PlanChildren(text, element);
        const auto next = std::find_if(children.begin(), children.end(),
                                       [&](int child) { return text.Value(child, "name") == path[level]; });
        element = next == children.end() ? -1 : *next;
    }
    return element;
}

// How deep suites and cases nest below the root (level 1), counted without
// recursion and no further than one level past `limit`.
int NestingDepth(const PlanText& text, int root, int limit)
{
    int deepest = 0;
    std::vector<std::pair<int, int>> open{{root, 1}};
    while (!open.empty() && deepest <= limit) {
        const auto [element, level] = open.back();
        open.pop_back();
        deepest = std::max(deepest, level);
        for (int child : PlanChildren(text, element))
            open.emplace_back(child, level + 1);
    }
    return deepest;
}

} // namespace

QString CPlanFile::ItemText(const QString& name, const QString& loop)
{
    return name + QStringLiteral(" (") + loop + QLatin1Char(')');
}

const QByteArray& CPlanFile::Template()
{
    static const QByteArray bytes("<TestPlan name=\"PlanTest\" loop=\"1\" checked=\"1\">\r\n</TestPlan>\r\n");
    return bytes;
}

void CPlanFile::SetFile(const QString& path)
{
    // Reads and writes go to the file that is on disk, whatever letter case
    // the options name it in.
    m_filePath = StoredPath::Resolve(path);
    m_planName.clear();
    m_casePaths.clear();
}

int CPlanFile::AppendCasePath(const QString& path)
{
    m_casePaths.append(path);
    return int(m_casePaths.size() - 1);
}

int CPlanFile::Load(CCheckTree& tree)
{
    m_casePaths.clear();
    PlanText text;
    if (!text.Load(m_filePath)) {
        // No plan chosen yet or its file gone: nothing to tell at start-up.
        if (QFileInfo(m_filePath).isFile())
            ShowMessageBox(QStringLiteral("The plan could not be read: %1\n%2").arg(m_filePath, text.ErrorString()));
        return 0;
    }
    const int root = text.Root();
    if (NestingDepth(text, root, kMaxDepth) > kMaxDepth) {
        ShowMessageBox(QStringLiteral("The plan nests suites more than %1 levels deep and cannot be loaded.\n%2")
                           .arg(kMaxDepth)
                           .arg(m_filePath));
        return 0;
    }
    m_planName = text.Value(root, "name");
    const QString loop = text.Value(root, "loop");
    const CCheckTree::Item rootItem = tree.InsertItem(0, ItemText(m_planName, loop), 0, 1,
                                                      QVariant::fromValue(PlanItemInfo{m_planName, loop, -1}));
    tree.SetCheckState(rootItem, text.Value(root, "checked").toInt());
    LoadChildren(tree, rootItem, text, root);
    return 1;
}

void CPlanFile::LoadChildren(CCheckTree& tree, CCheckTree::Item parentItem, const PlanText& text, int element)
{
    for (int child : PlanChildren(text, element)) {
        const QString name = text.Value(child, "name");
        const QString loop = text.Value(child, "loop");
        const int checked = text.Value(child, "checked").toInt();
        if (text.At(child).name == kSuite) {
            const CCheckTree::Item item = tree.InsertItem(parentItem, ItemText(name, loop), 0, 1,
                                                          QVariant::fromValue(PlanItemInfo{name, loop, -1}));
            tree.SetCheckState(item, checked);
            LoadChildren(tree, item, text, child);
            tree.Expand(item, true);
        } else {
            const int index = AppendCasePath(text.Value(child, "path"));
            const CCheckTree::Item item = tree.InsertItem(parentItem, ItemText(name, loop), 2, 3,
                                                          QVariant::fromValue(PlanItemInfo{name, loop, index}));
            tree.SetCheckState(item, checked);
        }
    }
}

// Opens the file as text and finds the addressed element: -1 when the file
// does not open or the element is not there.
int CPlanFile::OpenElement(PlanText& text, const PlanPath& path) const
{
    return text.Load(m_filePath) ? Find(text, path) : -1;
}

int CPlanFile::ReadElement(const PlanPath& path, const std::function<void(const PlanText&, int)>& read) const
{
    PlanText text;
    const int element = OpenElement(text, path);
    if (element < 0)
        return 0;
    read(text, element);
    return 1;
}

int CPlanFile::EditElement(const PlanPath& path, const std::function<void(PlanText&, int)>& change)
{
    PlanText text;
    const int element = OpenElement(text, path);
    if (element < 0)
        return 0;
    change(text, element);
    return text.Save(m_filePath) ? 1 : 0;
}

int CPlanFile::WriteAttribute(const PlanPath& path, const QString& attribute, const QString& value)
{
    return EditElement(path, [&](PlanText& text, int element) { text.SetValue(element, attribute.toUtf8(), value); });
}

int CPlanFile::GetCasePath(const PlanPath& path, QString& out)
{
    return ReadElement(path, [&](const PlanText& text, int element) { out = text.Value(element, "path"); });
}

int CPlanFile::DeleteItem(const PlanPath& path)
{
    if (path.size() < 2) // the plan itself is never deleted
        return 0;
    return EditElement(path, [](PlanText& text, int element) { text.Remove(element); });
}

int CPlanFile::SaveCheckStates(const CCheckTree& tree)
{
    const QList<CCheckTree::Item> top = tree.Children(0);
    PlanText text;
    if (top.isEmpty() || !text.Load(m_filePath))
        return 0;
    const std::function<void(int, CCheckTree::Item)> write = [&](int element, CCheckTree::Item item) {
        // Only what differs is written: a missing "checked" reads as 0.
        const int state = tree.GetCheckState(item);
        if (text.Value(element, "checked").toInt() != state)
            text.SetValue(element, "checked", QString::number(state));
        const QList<int> elements = PlanChildren(text, element);
        const QList<CCheckTree::Item> items = tree.Children(item);
        for (qsizetype k = 0; k < elements.size() && k < items.size(); ++k)
            write(elements[k], items[k]);
    };
    write(text.Root(), top.first());
    return text.Save(m_filePath) ? 1 : 0;
}

int CPlanFile::AddItem(const PlanPath& parent, const QString& casePath, const QString& name, int checked, int loop, bool suite)
{
    return EditElement(parent, [&](PlanText& text, int element) {
        QList<QPair<QByteArray, QString>> attributes{{"name", name}};
        if (!suite)
            attributes.append({"path", casePath});
        attributes.append({"checked", QString::number(checked)});
        attributes.append({"loop", QString::number(loop)});
        text.AppendChild(element, suite ? kSuite : kCase, attributes);
    });
}

int CPlanFile::GetChildNames(const PlanPath& path, QStringList& names)
{
    return ReadElement(path, [&](const PlanText& text, int element) {
        for (int child : text.At(element).children)
            names.append(text.Value(child, "name"));
    });
}

PlanPath CPlanFile::PathOf(const CCheckTree& tree, CCheckTree::Item item)
{
    PlanPath path;
    for (; item; item = tree.Parent(item))
        path.prepend(tree.ItemData(item).value<PlanItemInfo>().name);
    return path;
}
