/*
 * Keeps an XML document as PlanText and gives its elements ids that outlive edits. Element indices
 * follow document order, so each subtree is one contiguous run of indices; m_ids and m_indexOf map
 * between indices and ids, and while they are empty an id equals its index. Attribute writes wait
 * in m_pending, keyed by id, and reads look there first. Each structural edit, Markup and Indented
 * flush those writes into the text before indices can shift, and ApplyAt then drops the ids of
 * removed elements and numbers the added ones afresh, so no id is reused.
 */
#include "plan/xml/xmldocument.h"

#include <algorithm>
#include <numeric>

namespace KvXml {

bool XmlDocument::IsName(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit() || name.front() == QLatin1Char('-') || name.front() == QLatin1Char('.'))
        return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char(':'))
            return false;
    return true;
}

// Parsing starts a new numbering: ids and unwritten attribute values from the previous text are
// dropped with it.
bool XmlDocument::Parse(const QByteArray& bytes, std::optional<StoredEncoding> reading)
{
    m_ids.clear();
    m_indexOf.clear();
    m_nextId = 0;
    m_pending.clear();
    return m_text.Parse(bytes, reading);
}

// Gives -1 when nothing is parsed or the id is unknown; once the tables exist, a removed element's
// id maps to -1.
int XmlDocument::Index(int id) const
{
    if (id < 0 || m_text.Root() < 0)
        return -1;
    if (m_ids.empty())
        return id < m_text.Count() ? id : -1;
    return size_t(id) < m_indexOf.size() ? m_indexOf[size_t(id)] : -1;
}

// Follows last children down to the last descendant. Example: root 0 with children 1 (holding 2)
// and 3 gives SubtreeEnd(0) = 4 and SubtreeEnd(1) = 3.
int XmlDocument::SubtreeEnd(int index) const
{
    while (!m_text.At(index).children.isEmpty())
        index = m_text.At(index).children.last();
    return index + 1;
}

QString XmlDocument::Name(int id) const
{
    return id == kDocumentNode ? QStringLiteral("#document") : m_text.Name(Index(id));
}

int XmlDocument::Parent(int id) const
{
    if (id == kDocumentNode)
        return kNoNode;
    // Only the root has no parent element; its parent is the document node.
    const int parent = m_text.At(Index(id)).parent;
    return parent < 0 ? kDocumentNode : Id(parent);
}

std::vector<int> XmlDocument::Children(int id) const
{
    if (id == kDocumentNode)
        return Root() == kNoNode ? std::vector<int>() : std::vector<int>{Root()};
    const QList<int>& children = m_text.At(Index(id)).children;
    std::vector<int> ids;
    ids.reserve(size_t(children.size()));
    for (int child : children)
        ids.push_back(Id(child));
    return ids;
}

bool XmlDocument::Contains(int ancestor, int id) const
{
    if (ancestor == kDocumentNode)
        return true;
    if (id == kDocumentNode)
        return false;
    // Decided by index range alone, since a subtree is contiguous; an element counts as inside
    // itself.
    const int from = Index(ancestor);
    const int index = Index(id);
    return index >= from && index < SubtreeEnd(from);
}

bool XmlDocument::Attribute(int id, const QString& name, QString& value) const
{
    // A value set but not yet flushed wins, so a read right after SetAttribute sees it.
    if (const auto element = m_pending.find(id); element != m_pending.end()) {
        for (const Pending& pending : element->second) {
            if (pending.name == name) {
                value = pending.edit >= 0 ? m_text.QueuedValue(pending.edit) : pending.value;
                return true;
            }
        }
    }
    const PlanText::Attribute* attribute = m_text.Find(Index(id), name);
    if (!attribute)
        return false;
    value = m_text.Value(*attribute);
    return true;
}

void XmlDocument::SetAttribute(int id, const QString& name, const QString& value)
{
    std::vector<Pending>& values = m_pending[id];
    // Setting a name twice before a flush updates its one entry instead of adding another.
    for (Pending& pending : values) {
        if (pending.name == name) {
            if (pending.edit >= 0)
                m_text.Revalue(pending.edit, value);
            else
                pending.value = value;
            return;
        }
    }
    // An attribute already in the text gets its edit queued now, which later sets revalue; a new
    // one keeps its value until QueuePending writes it.
    if (const PlanText::Attribute* attribute = m_text.Find(Index(id), name))
        values.push_back({name, QString(), m_text.SetValue(*attribute, value)});
    else
        values.push_back({name, value});
}

void XmlDocument::QueuePending()
{
    for (const auto& [id, values] : m_pending) {
        const int index = Index(id);
        // Values kept for an element removed meanwhile have no index and are dropped with the
        // rest.
        for (const Pending& pending : values)
            if (pending.edit < 0 && index >= 0)
                m_text.SetValue(index, m_text.Encode(pending.name), pending.value);
    }
    m_pending.clear();
}

bool XmlDocument::Flush()
{
    if (m_pending.empty())
        return true;
    QueuePending();
    return m_text.Apply();
}

bool XmlDocument::Save(const QString& path, QString* error, std::optional<FileIdentity> checked)
{
    QueuePending();
    return m_text.Save(path, error, checked);
}

bool XmlDocument::RemoveAttribute(int id, const QString& name)
{
    QString value;
    // Removing an absent attribute succeeds with nothing done.
    if (!Attribute(id, name, value))
        return true;
    // Pending values go into the text first, so the removal works on the text they change.
    if (!Flush())
        return false;
    m_text.RemoveAttribute(Index(id), m_text.Encode(name));
    return m_text.Apply();
}

QString XmlDocument::Text(int id) const
{
    if (id == kDocumentNode)
        return Root() == kNoNode ? QString() : Text(Root());
    return m_text.Text(Index(id));
}

bool XmlDocument::SetText(int id, const QString& text)
{
    if (!Flush())
        return false;
    const int index = Index(id);
    // The element's descendants are replaced by the text, so their ids go. Example: element 1 with
    // child 2 has SubtreeEnd 3, so below = 1.
    const int below = SubtreeEnd(index) - index - 1;
    m_text.SetText(index, text);
    return ApplyAt(index + 1, below);
}

QString XmlDocument::Markup(int id)
{
    if (id == kDocumentNode)
        id = Root();
    if (!Flush() || id == kNoNode)
        return QString();
    return m_text.Markup(Index(id));
}

QString XmlDocument::Indented()
{
    if (!Flush() || Root() == kNoNode)
        return QString();
    QString out;
    // Writes the start of an element; true when its children follow.
    const auto start = [&](int index, qsizetype depth) {
        const PlanText::Element& e = m_text.At(index);
        const QString name = m_text.Name(index);
        out += QString(depth, QLatin1Char('\t')) + QLatin1Char('<') + name;
        for (const PlanText::Attribute& a : e.attributes)
            out += QLatin1Char(' ') + m_text.Decode(a.name) + QStringLiteral("=\"") + m_text.Value(index, a.name).toHtmlEscaped() + QLatin1Char('"');
        // An element with children writes only the children; its own text is then left out.
        if (!e.children.isEmpty()) {
            out += QStringLiteral(">\r\n");
            return true;
        }
        const QString text = m_text.Text(index);
        out += text.isEmpty() ? QStringLiteral("/>\r\n") : QLatin1Char('>') + text.toHtmlEscaped() + QStringLiteral("</") + name + QStringLiteral(">\r\n");
        return false;
    };
    std::vector<std::pair<int, qsizetype>> open; // element, next child; no recursion for deep plans
    if (start(m_text.Root(), 0))
        open.emplace_back(m_text.Root(), 0);
    while (!open.empty()) {
        const auto [index, next] = open.back();
        const QList<int>& children = m_text.At(index).children;
        // All children written: after the pop the stack size equals this element's depth, which
        // indents its closing tag.
        if (next == children.size()) {
            open.pop_back();
            out += QString(open.size(), QLatin1Char('\t')) + QStringLiteral("</") + m_text.Name(index) + QStringLiteral(">\r\n");
            continue;
        }
        // The cursor is advanced before the push, since emplace_back can move the stack.
        ++open.back().second;
        if (start(children[next], open.size()))
            open.emplace_back(children[next], 0);
    }
    return out;
}

int XmlDocument::NewChild(int parent, const QString& name)
{
    return Append(parent, [&](int index) { m_text.AppendChild(index, m_text.Encode(name), {}); });
}

int XmlDocument::AppendChild(int parent, const QString& markup)
{
    return Append(parent, [&](int index) { m_text.AppendMarkup(index, m_text.Encode(markup)); });
}

int XmlDocument::Append(int parent, const std::function<void(int)>& queue)
{
    if (parent == kDocumentNode || !Flush())
        return kNoNode;
    const int index = Index(parent);
    // A new last child lands right after the parent's subtree in document order, and the first
    // element added there gives the returned id.
    const int at = SubtreeEnd(index);
    queue(index);
    return ApplyAt(at, 0) ? Id(at) : kNoNode;
}

bool XmlDocument::RemoveElement(int id)
{
    if (id == kDocumentNode || id == Root() || !Flush())
        return false; // a document keeps its root element
    const int index = Index(id);
    const int end = SubtreeEnd(index);
    // ApplyAt drops the ids of the element and its descendants, end - index of them.
    m_text.Remove(index);
    return ApplyAt(index, end - index);
}

std::shared_ptr<XmlDocument> XmlDocument::Detach(int id)
{
    if (id == kDocumentNode || id == Root() || !Flush())
        return nullptr;
    auto part = std::make_shared<XmlDocument>();
    // The subtree is copied out before its removal; if the removal fails the copy is discarded.
    part->m_text = m_text.Extract(Index(id));
    return RemoveElement(id) ? part : nullptr;
}

bool XmlDocument::ApplyAt(int at, int removed)
{
    const int before = m_text.Count();
    if (!m_text.Apply())
        return false;
    // The first structural edit builds the tables as the identity numbering used so far.
    if (m_ids.empty()) {
        m_ids.resize(size_t(before));
        std::iota(m_ids.begin(), m_ids.end(), 0);
        m_nextId = before;
    }
    const auto place = m_ids.erase(m_ids.begin() + at, m_ids.begin() + at + removed);
    // Example: 5 elements before, 2 removed and 4 after give one new id, starting at m_nextId.
    std::vector<int> added(size_t(m_text.Count() - (before - removed)));
    std::iota(added.begin(), added.end(), m_nextId);
    m_nextId += int(added.size());
    m_ids.insert(place, added.begin(), added.end());
    // The reverse map covers every id handed out so far, -1 for those whose element is gone.
    m_indexOf.assign(size_t(m_nextId), -1);
    for (size_t i = 0; i < m_ids.size(); ++i)
        m_indexOf[size_t(m_ids[i])] = int(i);
    return true;
}

} // namespace KvXml
