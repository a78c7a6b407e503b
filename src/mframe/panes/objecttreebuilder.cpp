#include "mframe/panes/objecttreebuilder.h"

#include "agent/viewdump.h"

#include <QHash>
#include <QUuid>
#include <vector>

namespace ObjectTreeBuilder {
namespace {

// Keys of the provisional tree: the top items, then one per node.
enum : int { NoKey = 0, PackageKey = 2, ActivityKey = 3, TitleKey = 4, FirstNodeKey = 16 };

int KeyOf(int node) { return FirstNodeKey + node; }

struct IconRule {
    const char* part;
    int image;
};
constexpr IconRule kIcons[] = {{"TabView", 7}, {"Button", 1}, {"TextView", 2}, {"ImageView", 5}, {"Bar", 6}};
constexpr int kOtherIcon = 8;

QString ShortClassName(const QByteArray& token)
{
    const qsizetype at = token.indexOf('@');
    if (at < 0)
        return QString();
    const QByteArray cls = token.left(at);
    qsizetype start = cls.indexOf("com.android.");
    if (start < 0)
        start = cls.indexOf("android.");
    return QString::fromUtf8(start < 0 ? cls : cls.mid(start));
}

int ValueAfterEquals(const QByteArray& field)
{
    const qsizetype eq = field.indexOf('=');
    return eq < 0 ? 0 : std::atoi(field.constData() + eq + 1);
}

// Reads the dump into nodes with their provisional parent keys.
class DumpReader {
public:
    DumpReader(ObjectTree& tree, std::vector<int>& parentKeys, int topParentKey)
        : m_tree(tree), m_parentKeys(parentKeys), m_topParentKey(topParentKey) {}

    void Line(const QByteArray& line)
    {
        const qsizetype comma = line.indexOf(',');
        if (comma < 0)
            return; // never before "DONE" in a real dump
        int depth = 0;
        while (depth < line.size() && line[depth] == ' ')
            ++depth;
        const QString shortName = ShortClassName(line.mid(depth, comma - depth));
        QString parentGuid;
        QString path;
        int parentKey = NoKey;
        if (depth == 0) {
            parentGuid = QStringLiteral("0");
            path = shortName;
            parentKey = m_topParentKey;
        } else if (depth == m_prevDepth + 1) {
            parentGuid = m_prevGuid;
            path = m_prevPath + QLatin1Char('-') + shortName;
            parentKey = m_prevKey;
        } else if (depth <= m_prevDepth) {
            const int parent = LatestAtDepth(depth - 1);
            parentGuid = parent < 0 ? QStringLiteral("0") : m_tree.nodes[parent].MyGuid;
            path = (parent < 0 ? QString() : m_tree.nodes[parent].Path) + QLatin1Char('-') + shortName;
            parentKey = parent < 0 ? int(ActivityKey) : KeyOf(parent);
        } else {
            return; // the depth jumps by more than one
        }
        path.truncate(ViewDump::kMaxPathLength);
        m_prevPath = path;

        ViewNode node;
        if (!ViewDump::ReadViewLine(line, node))
            return;
        const int index = int(m_tree.nodes.size());
        node.ListIndex = index;
        node.MyGuid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        node.ParentGuid = parentGuid;
        node.Path = path;
        m_tree.nodes.append(node);
        m_parentKeys.push_back(parentKey);
        m_prevDepth = depth;
        m_prevKey = KeyOf(index);
        m_prevGuid = node.MyGuid;
        if (size_t(depth) >= m_latestAtDepth.size())
            m_latestAtDepth.resize(size_t(depth) + 1, -1);
        m_latestAtDepth[size_t(depth)] = index;
    }

    bool Full() const { return m_tree.nodes.size() >= ViewDump::kMaxViews; }

private:
    // The last node read at that depth, -1 for none.
    int LatestAtDepth(int depth) const
    {
        return size_t(depth) < m_latestAtDepth.size() ? m_latestAtDepth[size_t(depth)] : -1;
    }

    ObjectTree& m_tree;
    std::vector<int>& m_parentKeys;
    int m_topParentKey;
    int m_prevDepth = 0;
    int m_prevKey = NoKey;
    QString m_prevGuid;
    QString m_prevPath;
    std::vector<int> m_latestAtDepth;
};

int NodeOfKey(int key, qsizetype count)
{
    const int node = key - FirstNodeKey;
    return node >= 0 && node < count ? node : -1;
}

bool HasSize(const ViewNode& n) { return n.Left || n.Top || n.Right || n.Bottom; }

// The re-parenting walk shared by the key and the GUID pass: from the view
// `source` up through its ancestors to the first sized one, as long as the
// view on the way is shown and not right of the screen. `attach` gets the
// ancestor found, or -1 when the walk ends at a top-level view.
template <typename Attach>
void Reattach(const ObjectTree& tree, const std::vector<int>& parentKeys, int source, Attach attach)
{
    for (;;) {
        const int p = NodeOfKey(parentKeys[size_t(source)], tree.nodes.size());
        if (p < 0)
            return;
        const ViewNode& s = tree.nodes[source];
        if (s.isShown != 0 && s.Left >= 0 && s.Left <= tree.screenWidth && HasSize(tree.nodes[p])) {
            attach(p);
            return;
        }
        if (tree.nodes[p].Depth <= 0) {
            attach(-1);
            return;
        }
        source = p;
    }
}

} // namespace

void SplitWindowName(const QString& name, QString& package, QString& activity)
{
    const QString text = name.trimmed();
    qsizetype at = text.indexOf(QLatin1Char('/'));
    const bool colon = at < 0;
    if (colon)
        at = text.indexOf(QLatin1Char(':'));
    if (at < 0) {
        package = activity = text;
        return;
    }
    package = text.left(at);
    activity = text.mid(at + 1);
    if (colon) {
        if (package.isEmpty())
            package = activity;
        if (activity.isEmpty())
            activity = package;
    }
}

int IconOf(const QString& className)
{
    for (const IconRule& rule : kIcons)
        if (className.contains(QLatin1String(rule.part)))
            return rule.image;
    return kOtherIcon;
}

void ScreenSizeFrom(const QByteArray& displayInfo, int& width, int& height)
{
    const QList<QByteArray> fields = displayInfo.left(displayInfo.indexOf('\n')).split(',');
    width = ValueAfterEquals(fields.value(0));
    height = ValueAfterEquals(fields.value(1));
}

bool IsOnScreen(const ViewNode& node, int screenWidth)
{
    return node.isShown == 1 && node.Left >= 0 && node.Left < screenWidth && HasSize(node);
}

ObjectTree Build(const QString& windowText, const QByteArray& dump, const QString& title, const QString& rootText,
                 int screenWidth, int screenHeight)
{
    ObjectTree tree;
    tree.root = rootText;
    tree.screenWidth = screenWidth;
    tree.screenHeight = screenHeight;
    SplitWindowName(title.isEmpty() ? windowText : title, tree.package, tree.activity);

    std::vector<int> parentKeys;
    DumpReader reader(tree, parentKeys, title.isEmpty() ? int(ActivityKey) : int(TitleKey));
    qsizetype lineStart = 0;
    QByteArray line;
    for (qsizetype i = 0; i < dump.size(); ++i) {
        if (dump[i] != '\n')
            continue;
        line = dump.mid(lineStart, i - lineStart);
        lineStart = i + 1;
        line.replace('\r', QByteArray());
        if (line.startsWith("DONE") || reader.Full())
            break;
        reader.Line(line);
    }

    const int count = int(tree.nodes.size());
    const auto onScreen = [&](int i) { return IsOnScreen(tree.nodes[i], screenWidth); };
    for (int i = count - 1; i >= 0; --i) {
        if (!onScreen(i))
            continue;
        Reattach(tree, parentKeys, i, [&](int p) {
            parentKeys[size_t(i)] = p < 0 ? int(PackageKey) : KeyOf(p);
            tree.nodes[i].Depth = p < 0 ? 0 : tree.nodes[p].Depth + 1;
        });
    }
    for (int i = count - 1; i >= 0; --i) {
        if (!onScreen(i))
            continue;
        Reattach(tree, parentKeys, i, [&](int p) {
            tree.nodes[i].ParentGuid = p < 0 ? QStringLiteral("0") : tree.nodes[p].MyGuid;
            tree.nodes[i].Depth = p < 0 ? 0 : tree.nodes[p].Depth + 1;
        });
    }

    // Level by level, so a parent is always in the tree before its children.
    int maxDepth = 0;
    for (const ViewNode& node : tree.nodes)
        maxDepth = std::max(maxDepth, node.Depth);
    std::vector<bool> placed(size_t(count), false);
    QList<QList<int>> byLevel(maxDepth + 1);
    for (int i = 0; i < count; ++i)
        if (onScreen(i) && tree.nodes[i].Depth >= 0)
            byLevel[tree.nodes[i].Depth].append(i);
    for (int level = 0; level <= maxDepth; ++level) {
        for (int i : byLevel[level]) {
            int parent = ObjectTree::UnderActivity;
            if (level > 0) {
                const int p = NodeOfKey(parentKeys[size_t(i)], count);
                if (p >= 0)
                    parent = placed[size_t(p)] ? p : int(ObjectTree::TopLevel);
            }
            tree.shown.append({i, parent});
            placed[size_t(i)] = true;
        }
    }
    return tree;
}

} // namespace ObjectTreeBuilder
