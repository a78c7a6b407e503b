/*
 * Builds the object tree of one screen from the focused window's name and its view dump without
 * touching any widget. The name is split into package and activity, and the dump's nodes and
 * parent indexes are read. Two re-parenting passes then walk each on-screen view up to a suitable
 * ancestor: the first rewrites provisional parent keys and depths, and the second walks those
 * rewritten keys to record parent GUIDs and depths again. Finally the on-screen views are grouped
 * by depth and appended to `shown`, shallowest level first.
 */
#include "mframe/panes/objecttreebuilder.h"

#include "agent/viewdump.h"

#include <vector>

namespace ObjectTreeBuilder {
namespace {

// Keys of the provisional tree: the top items, then one per node.
enum : int { NoKey = 0, PackageKey = 2, FirstNodeKey = 16 };

// Node 0 gets key 16; every key below FirstNodeKey is a top item, so NodeOfKey turns NoKey and
// PackageKey into -1.
int KeyOf(int node) { return FirstNodeKey + node; }

struct IconRule {
    const char* part;
    int image;
};
// The first part found in the class name wins, in table order: a name holding both "TabView" and
// "Button" gets 7. The image numbers are positions in PaneIcons::ObjectImages.
constexpr IconRule kIcons[] = {{"TabView", 7}, {"Button", 1}, {"TextView", 2}, {"ImageView", 5}, {"Bar", 6}};
constexpr int kOtherIcon = 8;

// Parses the number after the first '='; a field with no '=' or no leading digits gives 0, so
// "w=720" gives 720 and "w" gives 0.
int ValueAfterEquals(const QByteArray& field)
{
    const qsizetype eq = field.indexOf('=');
    return eq < 0 ? 0 : std::atoi(field.constData() + eq + 1);
}

// With three nodes, key 16 gives node 0 and key 19 gives -1 (past the end), as do the top-item
// keys 0 and 2.
int NodeOfKey(int key, qsizetype count)
{
    const int node = key - FirstNodeKey;
    return node >= 0 && node < count ? node : -1;
}

// A view whose four edges are all zero counts as sizeless.
bool HasSize(const ViewNode& n) { return n.Left || n.Top || n.Right || n.Bottom; }

// The re-parenting walk shared by the key and the GUID pass: from the view
// `source` up through its ancestors to the first sized one, as long as the
// view on the way is shown and not right of the screen. `attach` gets the
// ancestor found, or -1 when the walk ends at a top-level view.
template <typename Attach>
void Reattach(const ObjectTree& tree, const std::vector<int>& parentKeys, int source, Attach attach)
{
    // The loop ends without calling `attach` when the key above `source` is not a node, such as
    // NoKey or PackageKey, so such a view keeps its key.
    for (;;) {
        const int p = NodeOfKey(parentKeys[size_t(source)], tree.nodes.size());
        if (p < 0)
            return;
        const ViewNode& s = tree.nodes[source];
        // The view's own state is tested at each step, and `source` becomes the ancestor as the
        // walk climbs. The edge test allows Left equal to the screen width.
        if (s.isShown != 0 && s.Left >= 0 && s.Left <= tree.screenWidth && HasSize(tree.nodes[p])) {
            attach(p);
            return;
        }
        // A parent at depth 0 or less ends the walk at top level.
        if (tree.nodes[p].Depth <= 0) {
            attach(-1);
            return;
        }
        source = p;
    }
}

} // namespace

// For example, "com.app/.Main" gives "com.app" and ".Main", ":x" gives "x" for both, and "abc"
// gives "abc" for both.
void SplitWindowName(const QString& name, QString& package, QString& activity)
{
    const QString text = name.trimmed();
    qsizetype at = text.indexOf(QLatin1Char('/'));
    // A ':' is looked for only when there is no '/', so "a/b:c" splits at the '/'. Also, "a/"
    // keeps an empty activity because empty halves are filled only in the colon case.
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
    // Only the text before the first newline is read; a missing field yields an empty array and so
    // 0. "w=720,h=1280" gives 720 by 1280.
    const QList<QByteArray> fields = displayInfo.left(displayInfo.indexOf('\n')).split(',');
    width = ValueAfterEquals(fields.value(0));
    height = ValueAfterEquals(fields.value(1));
}

bool IsOnScreen(const ViewNode& node, int screenWidth)
{
    // isShown must be exactly 1, and Left must be strictly below the screen width.
    return node.isShown == 1 && node.Left >= 0 && node.Left < screenWidth && HasSize(node);
}

QString CutNotice(const ObjectTree& tree)
{
    // A whole tree gives an empty string.
    if (!tree.cut)
        return {};
    return QStringLiteral("The screen was cut at its first %1 views (a screen is read up to %2 views and %3 characters "
                          "of text)")
        .arg(tree.nodes.size())
        .arg(ViewDump::kMaxViews)
        .arg(ViewDump::kMaxTextChars);
}

ObjectTree Build(const QString& windowText, const QByteArray& dump, const QString& title, const QString& rootText,
                 int screenWidth, int screenHeight)
{
    ObjectTree tree;
    tree.root = rootText;
    tree.screenWidth = screenWidth;
    tree.screenHeight = screenHeight;
    // A non-empty `title` is split instead of `windowText`.
    SplitWindowName(title.isEmpty() ? windowText : title, tree.package, tree.activity);

    ViewDump::DumpTree read = ViewDump::ReadDumpTree(dump);
    tree.nodes = std::move(read.nodes);
    tree.cut = read.cut;
    // Provisional parents: a view without a parent view hangs under the
    // window's own items, which no pass looks through.
    std::vector<int> parentKeys;
    // parentKeys is indexed like `nodes`: entry i is the key of view i's parent, or NoKey for a
    // view without one.
    parentKeys.reserve(size_t(read.parents.size()));
    for (int parent : read.parents)
        parentKeys.push_back(parent < 0 ? int(NoKey) : KeyOf(parent));

    const int count = int(tree.nodes.size());
    const auto onScreen = [&](int i) { return IsOnScreen(tree.nodes[i], screenWidth); };
    // Views are visited from last to first. Off-screen views are skipped and keep their dump key
    // and depth, although walks from other views may still climb through them.
    for (int i = count - 1; i >= 0; --i) {
        if (!onScreen(i))
            continue;
        Reattach(tree, parentKeys, i, [&](int p) {
            // A walk ending at top level hangs the view under PackageKey at depth 0; otherwise it
            // takes the ancestor's key and its depth plus one.
            parentKeys[size_t(i)] = p < 0 ? int(PackageKey) : KeyOf(p);
            tree.nodes[i].Depth = p < 0 ? 0 : tree.nodes[p].Depth + 1;
        });
    }
    // This second walk reads the keys the first pass wrote, so it starts from the ancestor already
    // chosen. A top-level result gets the parent GUID "0".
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
    // The depth is taken over every node, on screen or not, so byLevel can hold any on-screen
    // depth.
    for (const ViewNode& node : tree.nodes)
        maxDepth = std::max(maxDepth, node.Depth);
    std::vector<bool> placed(size_t(count), false);
    QList<QList<int>> byLevel(maxDepth + 1);
    for (int i = 0; i < count; ++i)
        if (onScreen(i) && tree.nodes[i].Depth >= 0)
            byLevel[tree.nodes[i].Depth].append(i);
    for (int level = 0; level <= maxDepth; ++level) {
        for (int i : byLevel[level]) {
            // Level 0 hangs under the activity item. A deeper view whose key is no node also stays
            // under the activity, and one whose parent was not placed at an earlier level becomes
            // TopLevel: a depth-2 view whose parent is off screen is placed as TopLevel.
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
