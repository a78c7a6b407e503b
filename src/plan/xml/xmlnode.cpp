#include "plan/xml/xmlnode.h"
#include "plan/xml/xmlnodes.h"
#include "common/consoletrace.h"

#include <cstdlib>
#include <sstream>

namespace KvXml {

namespace {

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

QString Text(const char* s)
{
    return QString::fromUtf8(s);
}

void Trace(const char* what, const char* why)
{
    ConsoleTrace("%s failed:%s\n", what, why);
}

// The C library's leading-number readings.
template <typename T>
T ParseNumber(const QString& text);
template <> int ParseNumber<int>(const QString& t) { return int(std::strtol(Utf8(t).c_str(), nullptr, 10)); }
template <> long ParseNumber<long>(const QString& t) { return std::strtol(Utf8(t).c_str(), nullptr, 10); }
template <> long long ParseNumber<long long>(const QString& t) { return std::strtoll(Utf8(t).c_str(), nullptr, 10); }
template <> float ParseNumber<float>(const QString& t) { return float(std::strtod(Utf8(t).c_str(), nullptr)); }
template <> double ParseNumber<double>(const QString& t) { return std::strtod(Utf8(t).c_str(), nullptr); }
template <> unsigned int ParseNumber<unsigned int>(const QString& t) { return unsigned(std::strtoul(Utf8(t).c_str(), nullptr, 10)); }

// "1" and "0" (compared ignoring case) are the only bool texts.
bool ParseBool(const QString& text, bool def, bool* known = nullptr)
{
    const bool isTrue = text.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0;
    const bool isFalse = text.compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
    if (known)
        *known = isTrue || isFalse;
    return isTrue ? true : (isFalse ? false : def);
}

std::vector<pugi::xpath_node> ElementChildren(pugi::xml_node node)
{
    std::vector<pugi::xpath_node> out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            out.emplace_back(c);
    }
    return out;
}

} // namespace

CXmlNode::CXmlNode(DocumentPtr document, pugi::xml_node node) : m_document(std::move(document)), m_node(node)
{
    if (!m_node)
        m_document.reset();
}

CXmlNode::CXmlNode(DocumentPtr document, pugi::xml_attribute attribute)
    : m_document(std::move(document)), m_attribute(attribute)
{
    if (!m_attribute)
        m_document.reset();
}

CXmlNode::CXmlNode(const CXmlNodePtr& other)
{
    if (other)
        *this = *other;
}

const CXmlNodePtr& CXmlNode::operator=(const CXmlNodePtr& other)
{
    Release();
    if (other)
        *this = *other;
    return other;
}

void CXmlNode::Release()
{
    m_node = pugi::xml_node();
    m_attribute = pugi::xml_attribute();
    m_document.reset();
}

QString CXmlNode::GetName() const
{
    if (m_attribute)
        return Text(m_attribute.name());
    if (!m_node) {
        Trace("CXmlNode::GetName", "no node");
        return QString();
    }
    if (m_node.type() == pugi::node_document)
        return QStringLiteral("#document");
    return Text(m_node.name());
}

CXmlNodePtr CXmlNode::GetParent() const
{
    if (!m_node || !m_node.parent()) {
        Trace("CXmlNode::GetParent", "no parent");
        return std::make_shared<CXmlNode>();
    }
    return std::make_shared<CXmlNode>(m_document, m_node.parent());
}

CXmlNodesPtr CXmlNode::GetChildren() const
{
    if (!m_node) {
        Trace("CXmlNode::GetChildren", "no node");
        return std::make_shared<CXmlNodes>();
    }
    return std::make_shared<CXmlNodes>(m_document, ElementChildren(m_node));
}

CXmlNodePtr CXmlNode::NewChild(const QString& name)
{
    pugi::xml_node child = m_node ? m_node.append_child(Utf8(name).c_str()) : pugi::xml_node();
    if (!child) {
        Trace("CXmlNode::NewChild", "cannot append");
        return std::make_shared<CXmlNode>();
    }
    return std::make_shared<CXmlNode>(m_document, child);
}

// The node moves into a document of its own, so the wrapper can go on using
// it; wrappers of the same node taken earlier must not be used afterwards.
CXmlNode& CXmlNode::Detach()
{
    if (!m_node || !m_node.parent() || m_node.type() == pugi::node_document) {
        Trace("CXmlNode::Detach", "no parent");
        return *this;
    }
    auto holder = std::make_shared<pugi::xml_document>();
    const pugi::xml_node copy = holder->append_copy(m_node);
    m_node.parent().remove_child(m_node);
    m_document = holder;
    m_node = copy;
    return *this;
}

CXmlNodePtr CXmlNode::GetChild(const QString& name, bool create)
{
    if (!m_node) {
        Trace("CXmlNode::GetChild", "no node");
        return std::make_shared<CXmlNode>();
    }
    for (pugi::xml_node c = m_node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const QString qualified = Text(c.name());
        const QString local = qualified.mid(qualified.indexOf(QLatin1Char(':')) + 1);
        if (local == name)
            return std::make_shared<CXmlNode>(m_document, c);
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
    if (!m_node || !child.m_node) {
        Trace("CXmlNode::AttachChild", "no node");
        return;
    }
    pugi::xml_node placed;
    if (child.m_document == m_document && !child.m_node.parent().empty() && child.m_node.parent().type() != pugi::node_document)
        placed = m_node.append_move(child.m_node);
    else
        placed = m_node.append_copy(child.m_node);
    if (!placed) {
        Trace("CXmlNode::AttachChild", "cannot append");
        return;
    }
    child.m_document = m_document;
    child.m_node = placed;
}

bool CXmlNode::HasChildren() const
{
    if (!m_node) {
        Trace("CXmlNode::HasChildren", "no node");
        return false;
    }
    return !ElementChildren(m_node).empty();
}

bool CXmlNode::Remove()
{
    if (!m_node) {
        Trace("CXmlNode::Remove", "no node");
        return false;
    }
    while (pugi::xml_node last = m_node.last_child())
        m_node.remove_child(last);
    return true;
}

bool CXmlNode::RemoveAttribute(const QString& name)
{
    if (!m_node) {
        Trace("CXmlNode::RemoveAttribute", "no node");
        return false;
    }
    m_node.remove_attribute(Utf8(name).c_str());
    return true;
}

CXmlNodePtr CXmlNode::SelectSingleNode(const QString& xpath) const
{
    try {
        if (!m_node)
            throw std::runtime_error("no node");
        const pugi::xpath_node found = m_node.select_node(Utf8(xpath).c_str());
        if (found.attribute())
            return std::make_shared<CXmlNode>(m_document, found.attribute());
        return std::make_shared<CXmlNode>(m_document, found.node());
    } catch (const std::exception& e) {
        ConsoleTrace("CXmlNode::SelectSingleNode( %s ) failed:%s\n", Utf8(xpath).c_str(), e.what());
        return std::make_shared<CXmlNode>();
    }
}

CXmlNodesPtr CXmlNode::SelectNodes(const QString& xpath) const
{
    try {
        if (!m_node)
            throw std::runtime_error("no node");
        const pugi::xpath_node_set set = m_node.select_nodes(Utf8(xpath).c_str());
        return std::make_shared<CXmlNodes>(m_document, std::vector<pugi::xpath_node>(set.begin(), set.end()));
    } catch (const std::exception& e) {
        Trace("CXmlNode::SelectNodes", e.what());
        return std::make_shared<CXmlNodes>();
    }
}

QString CXmlNode::GetOuterXml() const
{
    if (m_attribute)
        return Text(m_attribute.name()) + QStringLiteral("=\"") + Text(m_attribute.value()) + QLatin1Char('"');
    if (!m_node)
        return QString();
    std::ostringstream out;
    m_node.print(out, "", pugi::format_raw | pugi::format_no_declaration);
    return QString::fromStdString(out.str());
}

QString CXmlNode::GetInnerXml() const
{
    const QString outer = GetOuterXml();
    const qsizetype i = outer.indexOf(QLatin1Char('>'));
    const qsizetype j = outer.lastIndexOf(QLatin1Char('<'));
    if (i > 0 && j > 0 && j > i)
        return outer.mid(i + 1, j - i - 1);
    return outer;
}

bool CXmlNode::_GetValue(QString& text) const
{
    if (m_attribute) {
        text = Text(m_attribute.value());
        return true;
    }
    if (!m_node) {
        Trace("CXmlNode::_GetValue", "no node");
        return false;
    }
    text = Text(m_node.child_value());
    if (m_node.type() == pugi::node_pcdata || m_node.type() == pugi::node_cdata || m_node.type() == pugi::node_comment)
        text = Text(m_node.value());
    return true;
}

bool CXmlNode::_SetValue(const QString& text)
{
    if (m_attribute)
        return m_attribute.set_value(Utf8(text).c_str());
    if (!m_node || m_node.type() == pugi::node_document) {
        Trace("CXmlNode::_SetValue", "no element");
        return false;
    }
    if (m_node.type() != pugi::node_element)
        return m_node.set_value(Utf8(text).c_str());
    while (pugi::xml_node last = m_node.last_child())
        m_node.remove_child(last);
    return m_node.append_child(pugi::node_pcdata).set_value(Utf8(text).c_str());
}

bool CXmlNode::_GetAttribute(const QString& name, QString& text) const
{
    if (!m_node)
        return false;
    if (m_node.type() != pugi::node_element) {
        Trace("CXmlNode::_GetAttribute", "node has no attributes");
        return false;
    }
    text = Text(m_node.attribute(Utf8(name).c_str()).value());
    return true;
}

bool CXmlNode::_SetAttribute(const QString& name, const QString& value, const QString& prefix, const QString& nsUri)
{
    if (!m_node)
        return false;
    if (m_node.type() != pugi::node_element) {
        Trace("CXmlNode::_SetAttribute", "node has no attributes");
        return false;
    }
    const std::string qualified = Utf8(prefix.isEmpty() ? name : prefix + QLatin1Char(':') + name);
    if (!prefix.isEmpty() && !nsUri.isEmpty()) {
        const std::string declaration = "xmlns:" + Utf8(prefix);
        if (!m_node.attribute(declaration.c_str()))
            m_node.append_attribute(declaration.c_str()).set_value(Utf8(nsUri).c_str());
    }
    pugi::xml_attribute attribute = m_node.attribute(qualified.c_str());
    if (!attribute)
        attribute = m_node.append_attribute(qualified.c_str());
    return attribute.set_value(Utf8(value).c_str());
}

template <typename T>
T CXmlNode::ValueOr(T def)
{
    QString text;
    if (!_GetValue(text))
        return def;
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
    if (!_GetAttribute(name, text) || text.isEmpty())
        text = Format(def); // through its text form, as a stored value would be
    return ParseNumber<T>(text);
}

QString CXmlNode::GetValue(const QString& def)
{
    QString text;
    if (!_GetValue(text))
        return def;
    if (text.isEmpty() && !def.isNull()) {
        _SetValue(def);
        return def;
    }
    return text;
}
QString CXmlNode::GetValue(const char* def) { return def ? GetValue(QString::fromUtf8(def)) : GetValue(QString()); }
bool CXmlNode::GetValue(bool def)
{
    QString text;
    if (!_GetValue(text))
        return def;
    bool known = false;
    const bool value = ParseBool(text, def, &known);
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
    return ParseBool(text, def);
}
int CXmlNode::GetAttribute(const QString& name, int def) { return AttributeOr(name, def); }
long CXmlNode::GetAttribute(const QString& name, long def) { return AttributeOr(name, def); }
long long CXmlNode::GetAttribute(const QString& name, long long def) { return AttributeOr(name, def); }
float CXmlNode::GetAttribute(const QString& name, float def) { return AttributeOr(name, def); }
double CXmlNode::GetAttribute(const QString& name, double def) { return AttributeOr(name, def); }
unsigned int CXmlNode::GetAttribute(const QString& name, unsigned int def) { return AttributeOr(name, def); }

} // namespace KvXml
