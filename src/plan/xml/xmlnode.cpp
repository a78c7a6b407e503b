/*
 * Wraps element ids of a shared XmlDocument in node handles that never throw: each call checks
 * that the handle still names a node, traces a failure, and answers an empty node, an empty list,
 * the default or false. Typed getters read the element text or an attribute text and parse it with
 * the C library, and value getters write the default back when the text is empty. Selection walks
 * child steps one level at a time. Attaching copies the child's markup under this element and
 * then, inside one document, removes the original, rebinding the caller's handle to the new id.
 */
#include "plan/xml/xmlnode.h"
#include "plan/xml/xmlnodes.h"
#include "common/consoletrace.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace KvXml {

namespace {

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

void Trace(const char* what, const char* why)
{
    ConsoleTrace("%s failed:%s\n", what, why);
}

// The C library's leading-number readings. Numbers are short: a longer
// text is read from its first 63 characters.
template <typename T, typename Read>
T ReadNumber(const QString& text, Read read)
{
    // 63 characters plus the terminating zero fill the buffer; a non-ASCII character becomes '?',
    // which ends the number there, so "12é5" reads as "12?5" and yields 12.
    char bytes[64];
    const qsizetype n = std::min<qsizetype>(text.size(), 63);
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = text[i].unicode() < 0x80 ? char(text[i].unicode()) : '?';
    bytes[n] = 0;
    return T(read(bytes));
}
template <typename T>
T ParseNumber(const QString& text);
// Each reading's result is converted by T(...), so the long from strtol is narrowed for int and
// the double from strtod for float.
template <> int ParseNumber<int>(const QString& t) { return ReadNumber<int>(t, [](const char* s) { return std::strtol(s, nullptr, 10); }); }
template <> long ParseNumber<long>(const QString& t) { return ReadNumber<long>(t, [](const char* s) { return std::strtol(s, nullptr, 10); }); }
template <> long long ParseNumber<long long>(const QString& t) { return ReadNumber<long long>(t, [](const char* s) { return std::strtoll(s, nullptr, 10); }); }
template <> float ParseNumber<float>(const QString& t) { return ReadNumber<float>(t, [](const char* s) { return std::strtod(s, nullptr); }); }
template <> double ParseNumber<double>(const QString& t) { return ReadNumber<double>(t, [](const char* s) { return std::strtod(s, nullptr); }); }
template <> unsigned int ParseNumber<unsigned int>(const QString& t) { return ReadNumber<unsigned int>(t, [](const char* s) { return std::strtoul(s, nullptr, 10); }); }

// "1" and "0" (compared ignoring case) are the only bool texts.
bool ParseBool(const QString& text, bool def, bool* known = nullptr)
{
    // When `known` is asked for, it says whether the text was one of the two forms; "true" answers
    // `def` with known set to false.
    const bool isTrue = text.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0;
    const bool isFalse = text.compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
    if (known)
        *known = isTrue || isFalse;
    return isTrue ? true : (isFalse ? false : def);
}

QString LocalName(const QString& qualified)
{
    // indexOf gives -1 when there is no colon, so mid(0) keeps the whole name; "ns:Item" gives
    // "Item" and "Item" stays "Item".
    return qualified.mid(qualified.indexOf(QLatin1Char(':')) + 1);
}

// The steps of a relative path of child steps, each a name or "*"; empty
// for any other expression.
QStringList ChildSteps(const QString& xpath)
{
    // "Suite/TestCase" gives the two steps; a single bad step empties the whole list, which
    // callers treat as an unsupported expression.
    const QStringList steps = xpath.split(QLatin1Char('/'));
    for (const QString& step : steps)
        if (step != QLatin1String("*") && !XmlDocument::IsName(step))
            return {};
    return steps;
}

} // namespace

// A null document, or an id the document no longer holds, leaves the wrapper released, so it does
// not keep that document alive.
CXmlNode::CXmlNode(DocumentPtr document, int id) : m_document(std::move(document)), m_id(id)
{
    if (IsNull())
        Release();
}

CXmlNode::CXmlNode(const CXmlNodePtr& other)
{
    if (other)
        *this = *other;
}

// Releasing first means a null `other` leaves this wrapper null rather than unchanged.
const CXmlNodePtr& CXmlNode::operator=(const CXmlNodePtr& other)
{
    Release();
    if (other)
        *this = *other;
    return other;
}

void CXmlNode::Release()
{
    // Dropping the shared pointer lets the document go once no other node or list wrapper holds
    // it.
    m_document.reset();
    m_id = XmlDocument::kNoNode;
}

bool CXmlNode::Holds(const char* what) const
{
    if (IsNull()) {
        Trace(what, "no node");
        return false;
    }
    return true;
}

QString CXmlNode::GetName() const
{
    return Holds("CXmlNode::GetName") ? m_document->Name(m_id) : QString();
}

CXmlNodePtr CXmlNode::GetParent() const
{
    if (!Holds("CXmlNode::GetParent"))
        return std::make_shared<CXmlNode>();
    // The root's parent is kDocumentNode, itself a usable handle; only the document node has no
    // parent.
    const int parent = m_document->Parent(m_id);
    if (parent == XmlDocument::kNoNode) {
        Trace("CXmlNode::GetParent", "no parent");
        return std::make_shared<CXmlNode>();
    }
    return std::make_shared<CXmlNode>(m_document, parent);
}

CXmlNodesPtr CXmlNode::GetChildren() const
{
    if (!Holds("CXmlNode::GetChildren"))
        return std::make_shared<CXmlNodes>();
    return std::make_shared<CXmlNodes>(m_document, m_document->Children(m_id));
}

CXmlNodePtr CXmlNode::NewChild(const QString& name)
{
    // The name is checked here before the document sees it; the document may still answer kNoNode,
    // and both cases end in the same trace.
    const int child = IsNull() || !XmlDocument::IsName(name)
        ? XmlDocument::kNoNode
        : m_document->NewChild(m_id, name);
    if (child == XmlDocument::kNoNode) {
        Trace("CXmlNode::NewChild", "cannot append");
        return std::make_shared<CXmlNode>();
    }
    return std::make_shared<CXmlNode>(m_document, child);
}

// The node moves into a document of its own, so the wrapper can go on using
// it; other wrappers of the node hold no node afterwards.
CXmlNode& CXmlNode::Detach()
{
    // On failure the wrapper keeps its old node. On success the old id is gone from the first
    // document, so other wrappers of it turn null, and the moved element is the root of the new
    // one.
    DocumentPtr part = IsNull() ? nullptr : m_document->Detach(m_id);
    if (!part) {
        Trace("CXmlNode::Detach", "no parent");
        return *this;
    }
    m_document = std::move(part);
    m_id = m_document->Root();
    return *this;
}

// Without a wrapper that goes on using the node, nothing is moved out.
void CXmlNode::DetachAndRelease()
{
    // The wrapper is released whether or not the removal succeeded.
    if (IsNull() || !m_document->RemoveElement(m_id))
        Trace("CXmlNode::DetachAndRelease", "no parent");
    Release();
}

CXmlNodePtr CXmlNode::GetChild(const QString& name, bool create)
{
    if (!Holds("CXmlNode::GetChild"))
        return std::make_shared<CXmlNode>();
    // Children are matched by local name, so "Item" finds "ns:Item"; the first match in document
    // order wins, while a created child gets `name` exactly as given.
    for (int child : m_document->Children(m_id)) {
        if (LocalName(m_document->Name(child)) == name)
            return std::make_shared<CXmlNode>(m_document, child);
    }
    if (!create)
        return std::make_shared<CXmlNode>();
    return NewChild(name);
}

void CXmlNode::AttachChild(const CXmlNodePtr& child)
{
    if (child)
        AttachChild(*child);
}

void CXmlNode::AttachChild(CXmlNode& child)
{
    // Refused: a null side, the document node as child, and a child that Contains reports as an
    // ancestor of this node, since moving it under its own descendant cannot work.
    if (IsNull() || child.IsNull() || child.m_id == XmlDocument::kDocumentNode
        || (child.m_document == m_document && m_document->Contains(child.m_id, m_id))) {
        Trace("CXmlNode::AttachChild", "no node to attach here");
        return;
    }
    // The child's markup is read before anything is removed, and is placed as a new element with
    // its own id.
    const int placed = m_document->AppendChild(m_id, child.m_document->Markup(child.m_id));
    if (placed == XmlDocument::kNoNode) {
        Trace("CXmlNode::AttachChild", "cannot append");
        return;
    }
    // A node of this document moves; one of another document is copied.
    if (child.m_document == m_document && child.m_document->Parent(child.m_id) != XmlDocument::kDocumentNode)
        m_document->RemoveElement(child.m_id);
    // The caller's wrapper now names the placed element instead of the original.
    child.m_document = m_document;
    child.m_id = placed;
}

bool CXmlNode::HasChildren() const
{
    return Holds("CXmlNode::HasChildren") && !m_document->Children(m_id).empty();
}

bool CXmlNode::Remove()
{
    if (!Holds("CXmlNode::Remove"))
        return false;
    // Clearing the text with an empty value is what removes all child nodes; attributes are left
    // alone.
    if (m_id == XmlDocument::kDocumentNode || !m_document->SetText(m_id, QString())) {
        Trace("CXmlNode::Remove", "cannot remove");
        return false;
    }
    return true;
}

bool CXmlNode::RemoveAttribute(const QString& name)
{
    if (!Holds("CXmlNode::RemoveAttribute"))
        return false;
    if (m_id == XmlDocument::kDocumentNode || !m_document->RemoveAttribute(m_id, name)) {
        Trace("CXmlNode::RemoveAttribute", "cannot remove");
        return false;
    }
    return true;
}

CXmlNodePtr CXmlNode::SelectSingleNode(const QString& xpath) const
{
    // The expression is checked here too so that the trace can show it; the answer is the first
    // match of SelectNodes in document order.
    const QStringList steps = ChildSteps(xpath);
    if (IsNull() || steps.isEmpty()) {
        ConsoleTrace("CXmlNode::SelectSingleNode( %s ) failed:%s\n", Utf8(xpath).c_str(),
                     IsNull() ? "no node" : "unsupported expression");
        return std::make_shared<CXmlNode>();
    }
    const CXmlNodesPtr found = SelectNodes(xpath);
    return found->GetCount() > 0 ? found->GetItem(0) : std::make_shared<CXmlNode>();
}

CXmlNodesPtr CXmlNode::SelectNodes(const QString& xpath) const
{
    const QStringList steps = ChildSteps(xpath);
    if (IsNull() || steps.isEmpty()) {
        Trace("CXmlNode::SelectNodes", IsNull() ? "no node" : "unsupported expression");
        return std::make_shared<CXmlNodes>();
    }
    std::vector<int> nodes{m_id};
    for (const QString& step : steps) {
        std::vector<int> next;
        for (int node : nodes)
            for (int child : m_document->Children(node))
                if (step == QLatin1String("*") || m_document->Name(child) == step)
                    next.push_back(child);
        nodes = std::move(next);
    }
    return std::make_shared<CXmlNodes>(m_document, std::move(nodes));
}

QString CXmlNode::GetOuterXml() const
{
    return IsNull() ? QString() : m_document->Markup(m_id);
}

QString CXmlNode::GetInnerXml() const
{
    const QString outer = GetOuterXml();
    // The inner markup is the span between the first '>' and the last '<': "<a x=\"1\"><b/></a>"
    // gives "<b/>". Otherwise, as for an element written as a single empty tag, the outer markup
    // itself is answered.
    const qsizetype i = outer.indexOf(QLatin1Char('>'));
    const qsizetype j = outer.lastIndexOf(QLatin1Char('<'));
    if (i > 0 && j > 0 && j > i)
        return outer.mid(i + 1, j - i - 1);
    return outer;
}

bool CXmlNode::_GetValue(QString& text) const
{
    if (!Holds("CXmlNode::_GetValue"))
        return false;
    text = m_document->Text(m_id);
    return true;
}

bool CXmlNode::_SetValue(const QString& text)
{
    if (!Holds("CXmlNode::_SetValue"))
        return false;
    if (m_id == XmlDocument::kDocumentNode || !m_document->SetText(m_id, text)) {
        Trace("CXmlNode::_SetValue", "cannot set the text");
        return false;
    }
    return true;
}

bool CXmlNode::_GetAttribute(const QString& name, QString& text) const
{
    // A null handle returns false without a trace, unlike the Holds checks elsewhere.
    if (IsNull())
        return false;
    if (m_id == XmlDocument::kDocumentNode) {
        Trace("CXmlNode::_GetAttribute", "node has no attributes");
        return false;
    }
    // An absent attribute still answers true with an empty text, so callers treat absent and empty
    // alike.
    text.clear();
    m_document->Attribute(m_id, name, text);
    return true;
}

bool CXmlNode::_SetAttribute(const QString& name, const QString& value, const QString& prefix, const QString& nsUri)
{
    if (IsNull())
        return false;
    if (m_id == XmlDocument::kDocumentNode || !XmlDocument::IsName(name) || (!prefix.isEmpty() && !XmlDocument::IsName(prefix))) {
        Trace("CXmlNode::_SetAttribute", "no such attribute here");
        return false;
    }
    // The xmlns declaration is set only if the element does not already carry one for that prefix,
    // and it is set before the attribute so that it comes first among the new attributes. Prefix
    // "k" with name "id" sets "xmlns:k" and then "k:id".
    if (!prefix.isEmpty() && !nsUri.isEmpty()) {
        const QString declaration = QStringLiteral("xmlns:") + prefix;
        QString present;
        if (!m_document->Attribute(m_id, declaration, present))
            m_document->SetAttribute(m_id, declaration, nsUri);
    }
    m_document->SetAttribute(m_id, prefix.isEmpty() ? name : prefix + QLatin1Char(':') + name, value);
    return true;
}

template <typename T>
T CXmlNode::ValueOr(T def)
{
    QString text;
    if (!_GetValue(text))
        return def;
    // The default is written as text and then parsed back, so the answer is the default seen
    // through its stored form: float 1.23456789 is stored by "%f" as "1.234568" and read back as
    // that.
    if (text.isEmpty()) {
        text = Format(def);
        _SetValue(text);
    }
    return ParseNumber<T>(text);
}

template <typename T>
T CXmlNode::AttributeOr(const QString& name, T def)
{
    QString text;
    // Nothing is written here, unlike ValueOr; the default still passes through Format and
    // ParseNumber.
    if (!_GetAttribute(name, text) || text.isEmpty())
        text = Format(def); // through its text form, as a stored value would be
    return ParseNumber<T>(text);
}

QString CXmlNode::GetValue(const QString& def)
{
    QString text;
    if (!_GetValue(text))
        return def;
    // A null default writes nothing and answers the empty text; an empty but non-null default is
    // written.
    if (text.isEmpty() && !def.isNull()) {
        _SetValue(def);
        return def;
    }
    return text;
}
// A null pointer becomes a null QString, so nothing is written back.
QString CXmlNode::GetValue(const char* def) { return def ? GetValue(QString::fromUtf8(def)) : GetValue(QString()); }
bool CXmlNode::GetValue(bool def)
{
    QString text;
    if (!_GetValue(text))
        return def;
    bool known = false;
    const bool value = ParseBool(text, def, &known);
    // Any text other than "1" or "0", not only an empty one, is overwritten with the default's
    // form: "yes" with a true default answers true and stores "1".
    if (!known)
        _SetValue(Format(def));
    return value;
}
int CXmlNode::GetValue(int def) { return ValueOr(def); }
long CXmlNode::GetValue(long def) { return ValueOr(def); }
long long CXmlNode::GetValue(long long def) { return ValueOr(def); }
float CXmlNode::GetValue(float def) { return ValueOr(def); }
double CXmlNode::GetValue(double def) { return ValueOr(def); }
unsigned int CXmlNode::GetValue(unsigned int def) { return ValueOr(def); }

QString CXmlNode::GetAttribute(const QString& name, const QString& def)
{
    QString text;
    if (!_GetAttribute(name, text) || text.isEmpty())
        return def;
    return text;
}
QString CXmlNode::GetAttribute(const QString& name, const char* def)
{
    return GetAttribute(name, def ? QString::fromUtf8(def) : QString());
}
bool CXmlNode::GetAttribute(const QString& name, bool def)
{
    QString text;
    if (!_GetAttribute(name, text))
        return def;
    // An absent or empty attribute is neither "1" nor "0", so it answers `def`; nothing is
    // written.
    return ParseBool(text, def);
}
int CXmlNode::GetAttribute(const QString& name, int def) { return AttributeOr(name, def); }
long CXmlNode::GetAttribute(const QString& name, long def) { return AttributeOr(name, def); }
long long CXmlNode::GetAttribute(const QString& name, long long def) { return AttributeOr(name, def); }
float CXmlNode::GetAttribute(const QString& name, float def) { return AttributeOr(name, def); }
double CXmlNode::GetAttribute(const QString& name, double def) { return AttributeOr(name, def); }
unsigned int CXmlNode::GetAttribute(const QString& name, unsigned int def) { return AttributeOr(name, def); }

} // namespace KvXml
