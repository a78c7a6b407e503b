#include "agent/viewdump.h"

#include "iface/dumpline.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace ViewDump {
namespace {

constexpr int kMaxText = 100;

// The name a class token's bytes before the '@' stand for: from "com.android."
// or else "android." on, when either is there.
QByteArrayView ShortClassName(QByteArrayView cls)
{
    qsizetype start = cls.indexOf("com.android.");
    if (start < 0)
        start = cls.indexOf("android.");
    return start < 0 ? cls : cls.sliced(start);
}

// Texts already made, by the bytes they were made from: a dump repeats a
// few classes and ids thousands of times, and every repeat can share one text.
template <typename Text>
class RecentTexts {
public:
    template <typename Make>
    const Text& Of(QByteArrayView bytes, Make make)
    {
        for (const auto& [made, text] : m_recent)
            if (made == bytes)
                return text;
        auto& slot = m_recent[m_next];
        slot = {bytes.toByteArray(), make(bytes)};
        m_next = (m_next + 1) % m_recent.size();
        return slot.second;
    }

private:
    std::array<std::pair<QByteArray, Text>, 8> m_recent;
    size_t m_next = 0;
};

using ClassNames = RecentTexts<QString>;

// An id's full text and its part after the first '/'.
struct IdTexts {
    QString full;
    QString shortId;
};

IdTexts MakeIdTexts(QByteArrayView bytes)
{
    IdTexts id{QString::fromUtf8(bytes), QString()};
    const qsizetype slash = id.full.indexOf(QLatin1Char('/'));
    id.shortId = slash < 0 ? id.full : id.full.mid(slash + 1);
    return id;
}

// The caches of one dump's read.
struct ReadCaches {
    ClassNames classNames;
    RecentTexts<IdTexts> ids;
};

// Paths made lately: the views of a list repeat a few paths thousands of
// times, and each repeat can share one text.
class RecentPaths {
public:
    // True when `path` now shares an earlier equal text.
    bool Share(QString& path)
    {
        for (const QString& recent : m_recent)
            if (recent == path) {
                path = recent;
                return true;
            }
        m_recent[m_next] = path;
        m_next = (m_next + 1) % m_recent.size();
        return false;
    }

private:
    std::array<QString, 8> m_recent;
    size_t m_next = 0;
};

QString MakeClassName(QByteArrayView cls)
{
    return QString::fromUtf8(ShortClassName(cls));
}

QString ClassNameOf(QByteArrayView token, ClassNames* cache)
{
    const QByteArrayView cls = token.first(token.indexOf('@'));
    return cache ? cache->Of(cls, MakeClassName) : MakeClassName(cls);
}

int Flag(QByteArrayView value)
{
    return value.contains(QByteArrayView("false")) ? 0 : 1;
}

// A MyGuid: random, unique within a run, in the registry form
// "{XXXXXXXX-XXXX-4XXX-XXXX-XXXXXXXXXXXX}". Drawn from a generator seeded
// once per thread: QUuid::createUuid asks the system for entropy every time.
QString NewGuid()
{
    thread_local QRandomGenerator64 random(QRandomGenerator::system()->generate64());
    uchar bytes[16];
    const quint64 high = random.generate64(), low = random.generate64();
    std::memcpy(bytes, &high, 8);
    std::memcpy(bytes + 8, &low, 8);
    bytes[6] = uchar((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = uchar((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const char kHex[] = "0123456789ABCDEF";
    QString text(38, Qt::Uninitialized);
    QChar* out = text.data();
    *out++ = QLatin1Char('{');
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = QLatin1Char('-');
        *out++ = QLatin1Char(kHex[bytes[i] >> 4]);
        *out++ = QLatin1Char(kHex[bytes[i] & 0x0F]);
    }
    *out = QLatin1Char('}');
    return text;
}

// The numeric fields of a view line; a flag reads 0 only for "false".
struct NumberField {
    QByteArrayView key;
    int ViewNode::*field;
    bool flag;
};
const NumberField kNumberFields[] = {
    { "left=", &ViewNode::Left, false },
    { "top=", &ViewNode::Top, false },
    { "right=", &ViewNode::Right, false },
    { "bottom=", &ViewNode::Bottom, false },
    { "willNotDraw=", &ViewNode::WillNotDraw, true },
    { "isFocusable=", &ViewNode::isFocusable, true },
    { "isFocused=", &ViewNode::isFocused, true },
    { "isShown=", &ViewNode::isShown, true },
    { "count=", &ViewNode::Count, false },
    { "fpos=", &ViewNode::FPos, false },
    { "lpos=", &ViewNode::LPos, false },
    { "screen_x=", &ViewNode::WindowX, false },
    { "screen_y=", &ViewNode::WindowY, false },
};

} // namespace

namespace {

bool ReadLine(QByteArrayView line, ViewNode& node, ReadCaches* caches = nullptr)
{
    QByteArray cleaned;
    if (line.contains('\r')) {
        cleaned = line.toByteArray();
        cleaned.replace('\r', QByteArray());
        line = cleaned;
    }
    if (line.endsWith('\n'))
        line.chop(1);
    const qsizetype comma = line.indexOf(',');
    if (comma < 0)
        return false;
    qsizetype depth = 0;
    while (depth < line.size() && line[depth] == ' ')
        ++depth;
    // A comma among the leading blanks leaves no token: no view.
    const QByteArrayView token = depth <= comma ? line.sliced(depth, comma - depth) : QByteArrayView();
    if (!token.contains('@'))
        return false;

    node.Depth = int(depth);
    node.ClassName = ClassNameOf(token, caches ? &caches->classNames : nullptr);
    const IdTexts* id = nullptr; // the latest "id=" of the line, when cached
    const char* const lineEnd = line.data() + line.size();
    for (const char* p = line.data() + comma + 1; p <= lineEnd;) {
        const char* pieceEnd = static_cast<const char*>(std::memchr(p, ',', size_t(lineEnd - p)));
        if (!pieceEnd)
            pieceEnd = lineEnd;
        const char* const pieceStart = p;
        p = pieceEnd + 1;
        // Every key ends at the piece's first '=': compare the whole key once.
        const char* equals = static_cast<const char*>(std::memchr(pieceStart, '=', size_t(pieceEnd - pieceStart)));
        if (!equals)
            continue;
        const QByteArrayView key(pieceStart, equals + 1);
        const QByteArrayView value(equals + 1, pieceEnd);
        if (key == QByteArrayView("text=")) {
            node.Text = QString::fromUtf8(value.first(std::min<qsizetype>(value.size(), 4 * kMaxText))).left(kMaxText);
        } else if (key == QByteArrayView("id=")) {
            id = caches ? &caches->ids.Of(value, MakeIdTexts) : nullptr;
            node.FullId = id ? id->full : QString::fromUtf8(value);
        } else {
            for (const NumberField& f : kNumberFields) {
                if (key != f.key)
                    continue;
                node.*f.field = f.flag ? Flag(value) : DumpLine::LeadingInt(value.data(), value.size());
                break;
            }
        }
    }
    if (id) {
        node.ShortId = id->shortId;
    } else {
        const qsizetype slash = node.FullId.indexOf(QLatin1Char('/'));
        node.ShortId = slash < 0 ? node.FullId : node.FullId.mid(slash + 1);
    }
    if (node.Text.size() >= 2)
        node.TitleName = node.Text;
    else if (!node.ShortId.isEmpty())
        node.TitleName = node.ShortId;
    else
        node.TitleName = node.ClassName;
    node.CenterX = DumpLine::Midpoint(node.Left, node.Right);
    node.CenterY = DumpLine::Midpoint(node.Top, node.Bottom);
    return true;
}

qsizetype LineCount(const QByteArray& text)
{
    qsizetype lines = 1;
    for (const char* p = text.constData(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) != nullptr; ++p)
        ++lines;
    return lines;
}

// The characters a node keeps of its own (the title shares one of them).
qsizetype OwnChars(const ViewNode& n)
{
    return n.ClassName.size() + n.Text.size() + n.FullId.size() + n.ShortId.size();
}

} // namespace

DumpTree ReadDumpTree(const QByteArray& dump)
{
    DumpTree tree;
    const qsizetype lineCount = std::min<qsizetype>(LineCount(dump), kMaxViews);
    tree.nodes.reserve(lineCount);
    tree.parents.reserve(lineCount);
    std::vector<int> latestAtDepth; // the latest view at each depth so far
    int prevDepth = 0;
    int prevNode = -1;
    QString prevPath;
    qsizetype textChars = 0;
    ReadCaches caches;
    RecentPaths recentPaths;
    QString lastBase, lastClass, lastPath;
    QByteArray cleaned;
    const QByteArrayView text(dump);
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            break; // only a line end hands a line over
        QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        if (line.contains('\r')) {
            cleaned = line.toByteArray();
            cleaned.replace('\r', QByteArray());
            line = cleaned;
        }
        if (line.startsWith("DONE"))
            break;
        const qsizetype comma = line.indexOf(',');
        if (comma < 0)
            continue;
        qsizetype blanks = 0;
        while (blanks < line.size() && line[blanks] == ' ')
            ++blanks;
        if (blanks > prevDepth + 1)
            continue; // deeper than a child of the previous view
        const int depth = int(blanks);
        const QByteArrayView token = depth <= comma ? line.sliced(depth, comma - depth) : QByteArrayView();
        const bool isView = token.contains('@');
        if (isView && (tree.nodes.size() >= kMaxViews || line.size() > kMaxTextChars - textChars)) {
            tree.cut = true;
            break;
        }
        const QString className = isView ? ClassNameOf(token, &caches.classNames) : QString();

        int parent = -1;
        QString parentGuid = QStringLiteral("0");
        QString basePath;
        if (depth == 0) {
        } else if (depth == prevDepth + 1) {
            parent = prevNode;
            parentGuid = parent < 0 ? QString() : tree.nodes.at(parent).MyGuid;
            basePath = prevPath;
        } else {
            parent = size_t(depth - 1) < latestAtDepth.size() ? latestAtDepth[size_t(depth - 1)] : -1;
            if (parent >= 0) {
                parentGuid = tree.nodes.at(parent).MyGuid;
                basePath = tree.nodes.at(parent).Path;
            }
        }
        // The parent's path text and the class's shared text name the path;
        // a sibling of the previous view's class takes that view's path as is.
        const bool sameAsLast = depth > 0 && !basePath.isNull() && basePath.constData() == lastBase.constData()
                                && basePath.size() == lastBase.size() && className.constData() == lastClass.constData();
        QString path = sameAsLast  ? lastPath
                       : depth == 0 ? className.left(kMaxPathLength)
                                    : (basePath + QLatin1Char('-') + className).left(kMaxPathLength);
        const bool sharedPath = sameAsLast || recentPaths.Share(path);
        lastBase = basePath;
        lastClass = className;
        lastPath = path;
        prevPath = path;

        ViewNode node;
        if (!isView || !ReadLine(line, node, &caches))
            continue;
        textChars += OwnChars(node) + (sharedPath ? 0 : path.size());
        const int index = int(tree.nodes.size());
        node.ListIndex = index;
        node.MyGuid = NewGuid();
        node.ParentGuid = parentGuid;
        node.Path = path;
        tree.nodes.append(std::move(node));
        tree.parents.append(parent);
        if (size_t(depth) >= latestAtDepth.size())
            latestAtDepth.resize(size_t(depth) + 1, -1);
        latestAtDepth[size_t(depth)] = index;
        prevDepth = depth;
        prevNode = index;
    }
    return tree;
}

} // namespace ViewDump
