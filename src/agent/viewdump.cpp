#include "agent/viewdump.h"

#include "agent/dumpline.h"

#include <QUuid>

namespace ViewDump {
namespace {

constexpr int kMaxText = 100;

QString ClassNameOf(const QByteArray& token)
{
    QByteArray cls = token.left(token.indexOf('@'));
    qsizetype start = cls.indexOf("com.android.");
    if (start < 0)
        start = cls.indexOf("android.");
    return QString::fromUtf8(start < 0 ? cls : cls.mid(start));
}

int Flag(const QByteArray& value)
{
    return value.contains("false") ? 0 : 1;
}

// The numeric fields of a view line; a flag reads 0 only for "false".
struct NumberField {
    const char* key;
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

bool ReadViewLine(const QByteArray& rawLine, ViewNode& node)
{
    QByteArray line = rawLine;
    line.replace('\r', QByteArray());
    if (line.endsWith('\n'))
        line.chop(1);
    const qsizetype comma = line.indexOf(',');
    if (comma < 0)
        return false;
    const int depth = DumpLine::GetLineDepth(line);
    const QByteArray token = line.mid(depth, comma - depth);
    if (!token.contains('@'))
        return false;

    node.Depth = depth;
    node.ClassName = ClassNameOf(token);
    for (const QByteArray& piece : line.mid(comma + 1).split(',')) {
        if (piece.startsWith("text=")) {
            node.Text = QString::fromUtf8(piece.mid(5)).left(kMaxText);
        } else if (piece.startsWith("id=")) {
            node.FullId = QString::fromUtf8(piece.mid(3));
        } else {
            for (const NumberField& f : kNumberFields) {
                if (!piece.startsWith(f.key))
                    continue;
                const QByteArray value = piece.mid(qsizetype(qstrlen(f.key)));
                node.*f.field = f.flag ? Flag(value) : DumpLine::LeadingInt(value);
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

QList<ViewNode> ReadViewDump(const QByteArray& dump)
{
    QList<ViewNode> nodes;
    QList<int> ancestors; // index in nodes of the open view at each depth
    for (const QByteArray& line : dump.split('\n')) {
        if (line.startsWith("DONE") || nodes.size() >= kMaxViews)
            break;
        ViewNode node;
        if (!ReadViewLine(line, node))
            continue;
        while (!ancestors.isEmpty() && nodes.at(ancestors.last()).Depth >= node.Depth)
            ancestors.removeLast();
        node.ListIndex = int(nodes.size());
        node.MyGuid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        if (ancestors.isEmpty()) {
            node.ParentGuid = QStringLiteral("0");
            node.Path = node.ClassName.left(kMaxPathLength);
        } else {
            const ViewNode& parent = nodes.at(ancestors.last());
            node.ParentGuid = parent.MyGuid;
            node.Path = (parent.Path + QLatin1Char('-') + node.ClassName).left(kMaxPathLength);
        }
        ancestors.append(int(nodes.size()));
        nodes.append(node);
    }
    return nodes;
}

} // namespace ViewDump
