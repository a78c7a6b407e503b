#include "agent/viewdump.h"

#include "iface/dumpline.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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

// Class names already made, by the token's bytes: a dump repeats a few
// classes thousands of times, and they can share one text.
class ClassNames {
public:
    QString Of(QByteArrayView cls)
    {
        for (const auto& [bytes, name] : m_recent)
            if (bytes == cls)
                return name;
        QString name = QString::fromUtf8(ShortClassName(cls));
        m_recent[m_next] = {cls.toByteArray(), name};
        m_next = (m_next + 1) % m_recent.size();
        return name;
    }

private:
    std::array<std::pair<QByteArray, QString>, 8> m_recent;
    size_t m_next = 0;
};

QString ClassNameOf(QByteArrayView token, ClassNames* cache)
{
    const QByteArrayView cls = token.first(token.indexOf('@'));
    return cache ? cache->Of(cls) : QString::fromUtf8(ShortClassName(cls));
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

bool ReadLine(QByteArrayView line, ViewNode& node, ClassNames* classNames = nullptr)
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
    node.ClassName = ClassNameOf(token, classNames);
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
            node.FullId = QString::fromUtf8(value);
        } else {
            for (const NumberField& f : kNumberFields) {
                if (key != f.key)
                    continue;
                node.*f.field = f.flag ? Flag(value) : DumpLine::LeadingInt(value.data(), value.size());
                break;
            }
        }
    }
    const qsizetype slash = node.FullId.indexOf(QLatin1Char('/'));
    node.ShortId = slash < 0 ? node.FullId : node.FullId.mid(slash + 1);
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

} // namespace

bool ReadViewLine(const QByteArray& rawLine, ViewNode& node)
{
    return ReadLine(rawLine, node);
}

QList<ViewNode> ReadViewDump(const QByteArray& dump)
{
    QList<ViewNode> nodes;
    nodes.reserve(std::min<qsizetype>(LineCount(dump), kMaxViews));
    struct Open {
        int index;          // in nodes
        int lastChild = -1; // its latest child so far: siblings of one class share their path
    };
    QList<Open> ancestors; // the open view at each depth
    ClassNames classNames;
    const QByteArrayView text(dump);
    for (qsizetype start = 0; start <= text.size() && nodes.size() < kMaxViews;) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        if (line.startsWith("DONE"))
            break;
        ViewNode node;
        if (!ReadLine(line, node, &classNames))
            continue;
        while (!ancestors.isEmpty() && nodes.at(ancestors.last().index).Depth >= node.Depth)
            ancestors.removeLast();
        node.ListIndex = int(nodes.size());
        node.MyGuid = NewGuid();
        if (ancestors.isEmpty()) {
            node.ParentGuid = QStringLiteral("0");
            node.Path = node.ClassName.left(kMaxPathLength);
        } else {
            Open& parentEntry = ancestors.last();
            const ViewNode& parent = nodes.at(parentEntry.index);
            node.ParentGuid = parent.MyGuid;
            if (parentEntry.lastChild >= 0 && nodes.at(parentEntry.lastChild).ClassName == node.ClassName)
                node.Path = nodes.at(parentEntry.lastChild).Path;
            else
                node.Path = (parent.Path + QLatin1Char('-') + node.ClassName).left(kMaxPathLength);
            parentEntry.lastChild = int(nodes.size());
        }
        ancestors.append(Open{int(nodes.size())});
        nodes.append(std::move(node));
    }
    return nodes;
}

} // namespace ViewDump
