#include "plan/planfile.h"
#include "common/diskpath.h"
#include "common/savefile.h"
#include "common/storedpath.h"
#include "common/termsignals.h"
#include "plan/xml/xml.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <functional>

namespace {

using KvXml::CXml;
using KvXml::CXmlNodePtr;
using KvXml::CXmlNodesPtr;

// Calls `visit` (child, is a suite) with each suite and case below an
// element, in document order, while it answers true.
template <typename Visit>
void ForEachPlanChild(const CXmlNodePtr& element, Visit visit)
{
    const CXmlNodesPtr children = element->GetChildren();
    for (int k = 0, count = children->GetCount(); k < count; ++k) {
        const CXmlNodePtr child = children->GetItem(k);
        const QString name = child->GetName();
        const bool suite = name == QLatin1String(CPlanFile::kSuite);
        if ((suite || name == QLatin1String(CPlanFile::kCase)) && !visit(child, suite))
            return;
    }
}

QString NameOf(const CXmlNodePtr& element)
{
    return element->GetAttribute(QStringLiteral("name"), QString());
}

// The element a chain of names addresses, or one that holds no node.
CXmlNodePtr Find(const CXml& xml, const PlanPath& path)
{
    CXmlNodePtr element = xml.GetRoot();
    if (path.isEmpty() || element->IsNull() || NameOf(element) != path.first())
        return std::make_shared<KvXml::CXmlNode>();
    for (qsizetype level = 1; level < path.size(); ++level) {
        CXmlNodePtr next;
        ForEachPlanChild(element, [&](const CXmlNodePtr& child, bool) {
            if (NameOf(child) == path[level])
                next = child;
            return !next;
        });
        if (!next)
            return std::make_shared<KvXml::CXmlNode>();
        element = next;
    }
    return element;
}

// How deep suites and cases nest below the root (level 1), counted without
// recursion and no further than one level past `limit`.
int NestingDepth(const CXmlNodePtr& root, int limit)
{
    int deepest = 1;
    std::vector<std::pair<CXmlNodePtr, int>> open{{root, 1}};
    while (!open.empty() && deepest <= limit) {
        const auto [element, level] = open.back();
        open.pop_back();
        ForEachPlanChild(element, [&, level = level](const CXmlNodePtr& child, bool suite) {
            deepest = std::max(deepest, level + 1);
            if (suite)
                open.emplace_back(child, level + 1);
            return true;
        });
    }
    return deepest;
}

// Writes the check state of the tree's plan item and of every item below it
// into "checked" of the element it pairs with: the elements of one level by
// position with the items of that level.
void WriteCheckStates(const CXmlNodePtr& root, const CCheckTree& tree)
{
    const std::function<void(const CXmlNodePtr&, CCheckTree::Item)> write = [&](const CXmlNodePtr& element, CCheckTree::Item item) {
        // Only what differs is written: a missing "checked" reads as 0.
        const int state = tree.GetCheckState(item);
        if (element->GetAttribute(QStringLiteral("checked"), 0) != state)
            element->SetAttribute(QStringLiteral("checked"), state);
        const QList<CCheckTree::Item> items = tree.Children(item);
        qsizetype k = 0;
        ForEachPlanChild(element, [&](const CXmlNodePtr& child, bool) {
            if (k < items.size())
                write(child, items[k++]);
            return k < items.size();
        });
    };
    const QList<CCheckTree::Item> top = tree.Children(0);
    if (!top.isEmpty())
        write(root, top.first());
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
    m_version = {};
    m_knownBytes.clear();
    m_planName.clear();
    m_casePaths.clear();
}

int CPlanFile::AppendCasePath(const QString& path)
{
    m_casePaths.append(path);
    return int(m_casePaths.size() - 1);
}

class CPlanFile::Reading {
public:
    CXml xml;
    DiskVersion version;
    QByteArray knownBytes;
};

std::shared_ptr<const CPlanFile::Reading> CPlanFile::Read(QString* why) const
{
    const auto refuse = [why](const QString& text) {
        if (why)
            *why = text;
        return nullptr;
    };
    auto reading = std::make_shared<Reading>();
    // Taken before the read: a write meanwhile shows as a change later.
    // Plans are small: their bytes are kept for an overwrite.
    reading->version = DiskVersion::Read(m_filePath, &reading->knownBytes);
    CXml& xml = reading->xml;
    if (!xml.Open(m_filePath)) {
        // No plan chosen yet or its file gone: nothing to tell.
        if (!DiskPath::IsFile(m_filePath))
            return nullptr;
        return refuse(QStringLiteral("The plan could not be read: %1\n%2").arg(m_filePath, xml.ErrorString()));
    }
    const QString rootName = xml.GetRoot()->GetName();
    if (rootName != QLatin1String(kPlan))
        return refuse(QStringLiteral("The plan could not be read: %1\nIt is not a test plan: its root element is <%2>, not <%3>.")
                          .arg(m_filePath, rootName, QLatin1String(kPlan)));
    if (NestingDepth(xml.GetRoot(), kMaxDepth) > kMaxDepth)
        return refuse(QStringLiteral("The plan nests suites more than %1 levels deep and cannot be loaded.\n%2")
                          .arg(kMaxDepth)
                          .arg(m_filePath));
    return reading;
}

void CPlanFile::Fill(CCheckTree& tree, const Reading& reading)
{
    m_casePaths.clear();
    m_version = reading.version;
    m_knownBytes = reading.knownBytes;
    const CXmlNodePtr root = reading.xml.GetRoot();
    m_planName = NameOf(root);
    const QString loop = root->GetAttribute(QStringLiteral("loop"), QString());
    const CCheckTree::Item rootItem = tree.InsertItem(0, ItemText(m_planName, loop), 0, 1,
                                                      QVariant::fromValue(PlanItemInfo{m_planName, loop, -1}));
    tree.SetCheckState(rootItem, root->GetAttribute(QStringLiteral("checked"), 0));
    LoadChildren(tree, rootItem, root);
}

int CPlanFile::Load(CCheckTree& tree, QString* why)
{
    m_casePaths.clear();
    const std::shared_ptr<const Reading> reading = Read(why);
    if (!reading)
        return 0;
    Fill(tree, *reading);
    return 1;
}

void CPlanFile::LoadChildren(CCheckTree& tree, CCheckTree::Item parentItem, const CXmlNodePtr& element)
{
    ForEachPlanChild(element, [&](const CXmlNodePtr& child, bool suite) {
        const QString name = NameOf(child);
        const QString loop = child->GetAttribute(QStringLiteral("loop"), QString());
        const int checked = child->GetAttribute(QStringLiteral("checked"), 0);
        if (suite) {
            const CCheckTree::Item item = tree.InsertItem(parentItem, ItemText(name, loop), 0, 1,
                                                          QVariant::fromValue(PlanItemInfo{name, loop, -1}));
            tree.SetCheckState(item, checked);
            LoadChildren(tree, item, child);
            tree.Expand(item, true);
        } else {
            const int index = AppendCasePath(child->GetAttribute(QStringLiteral("path"), QString()));
            const CCheckTree::Item item = tree.InsertItem(parentItem, ItemText(name, loop), 2, 3,
                                                          QVariant::fromValue(PlanItemInfo{name, loop, index}));
            tree.SetCheckState(item, checked);
        }
        // A large plan takes a while to show: an end signal ends the
        // program without waiting for the rest.
        return !CTermSignals::Requested();
    });
}

int CPlanFile::ReadElement(const PlanPath& path, const std::function<void(const CXmlNodePtr&)>& read) const
{
    CXml xml;
    if (!xml.Open(m_filePath))
        return 0;
    const CXmlNodePtr element = Find(xml, path);
    if (element->IsNull())
        return 0;
    read(element);
    return 1;
}

int CPlanFile::Edit(const std::function<bool(CXml&)>& change)
{
    m_lastError.clear();
    CXml xml;
    if (!xml.Open(m_filePath)) {
        m_lastError = xml.ErrorString();
        return 0;
    }
    // The edit goes only into the plan the pane read and checked: not into
    // another file put in its place since (what it read may be another's).
    const std::optional<FileIdentity> checked = m_version.known ? m_version.Identity() : xml.ReadFile();
    if (checked && xml.ReadFile() != checked) {
        m_lastError = ReplacedWhileSaved(m_filePath);
        return 0;
    }
    if (!change(xml))
        return 0;
    if (!xml.Save(QString(), checked)) {
        m_lastError = xml.ErrorString();
        return 0;
    }
    NoteDiskVersion();
    return 1;
}

int CPlanFile::EditElement(const PlanPath& path, const std::function<void(const CXmlNodePtr&, const CXmlNodePtr&)>& change)
{
    return Edit([&](CXml& xml) {
        const CXmlNodePtr element = Find(xml, path);
        if (element->IsNull()) {
            m_lastError = QStringLiteral("The plan holds no element %1.").arg(path.join(QLatin1Char('/')));
            return false;
        }
        change(element, xml.GetRoot());
        return true;
    });
}

int CPlanFile::WriteAttribute(const PlanPath& path, const QString& attribute, const QString& value)
{
    return EditElement(path, [&](const CXmlNodePtr& element, const CXmlNodePtr&) { element->SetAttribute(attribute, value); });
}

int CPlanFile::GetCasePath(const PlanPath& path, QString& out)
{
    return ReadElement(path, [&](const CXmlNodePtr& element) { out = element->GetAttribute(QStringLiteral("path"), QString()); });
}

int CPlanFile::DeleteItem(const PlanPath& path, const CCheckTree* states)
{
    if (path.size() < 2) // the plan itself is never deleted
        return 0;
    return EditElement(path, [&](const CXmlNodePtr& element, const CXmlNodePtr& root) {
        if (states)
            WriteCheckStates(root, *states);
        element->DetachAndRelease();
    });
}

int CPlanFile::SaveCheckStates(const CCheckTree& tree)
{
    if (tree.Children(0).isEmpty())
        return 0;
    return Edit([&](CXml& xml) {
        WriteCheckStates(xml.GetRoot(), tree);
        return true;
    });
}

void CPlanFile::NoteDiskVersion()
{
    // Plans are small: read back whole, their bytes kept for an overwrite.
    m_version = DiskVersion::Read(m_filePath, &m_knownBytes);
}

bool CPlanFile::RestoreKnownBytes(std::optional<FileIdentity> over)
{
    if (!m_version.known || !SaveFileAtomically(m_filePath, m_knownBytes, nullptr, over))
        return false;
    NoteDiskVersion();
    return true;
}

int CPlanFile::AddItem(const PlanPath& parent, const QString& casePath, const QString& name, int checked, int loop, bool suite)
{
    return EditElement(parent, [&](const CXmlNodePtr& element, const CXmlNodePtr&) {
        const CXmlNodePtr child = element->NewChild(QLatin1String(suite ? kSuite : kCase));
        child->SetAttribute(QStringLiteral("name"), name);
        if (!suite)
            child->SetAttribute(QStringLiteral("path"), casePath);
        child->SetAttribute(QStringLiteral("checked"), checked);
        child->SetAttribute(QStringLiteral("loop"), loop);
    });
}

int CPlanFile::GetChildNames(const PlanPath& path, QStringList& names)
{
    return ReadElement(path, [&](const CXmlNodePtr& element) {
        const CXmlNodesPtr children = element->GetChildren();
        for (int k = 0, count = children->GetCount(); k < count; ++k)
            names.append(NameOf(children->GetItem(k)));
    });
}

PlanPath CPlanFile::PathOf(const CCheckTree& tree, CCheckTree::Item item)
{
    PlanPath path;
    for (; item; item = tree.Parent(item))
        path.prepend(tree.ItemData(item).value<PlanItemInfo>().name);
    return path;
}
