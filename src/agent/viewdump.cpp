#include "agent/viewdump.h"

#include "iface/dumpline.h"

#include <algorithm>
#include <cstring>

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

QString ClassNameOf(QByteArrayView token)
{
    return QString::fromUtf8(ShortClassName(token.first(token.indexOf('@'))));
}

int Flag(QByteArrayView value)
{
    return value.contains(QByteArrayView("false")) ? 0 : 1;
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

bool ReadViewLine(QByteArrayView line, ViewNode& node)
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
    node.ClassName = ClassNameOf(token);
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

} // namespace ViewDump
