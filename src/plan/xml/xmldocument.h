#pragma once
#include "plan/plantext.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace KvXml {

// The document behind the wrappers: the plan reader's bytes and elements,
// each element known by an id that stays its own while other elements come
// and go. Attribute values are queued and reach the bytes together, on save
// or before the next structural edit; adding, removing or replacing elements
// reaches them at once. What no edit touched keeps its bytes.
class XmlDocument {
public:
    static constexpr int kNoNode = -1;
    static constexpr int kDocumentNode = -2; // the node above the root element

    // An element or attribute name, perhaps with a prefix: nothing that
    // could end a tag or start markup.
    static bool IsName(const QString& name);

    // A reading given (one chosen for the file, UTF-8 for markup made
    // here) is taken as it is; else the bytes tell it.
    bool Parse(const QByteArray& bytes, std::optional<StoredEncoding> reading);
    const QString& ErrorString() const { return m_text.ErrorString(); }
    bool Save(const QString& path, QString* error, std::optional<FileIdentity> checked);

    int Root() const { return m_text.Root() < 0 ? kNoNode : Id(m_text.Root()); }
    // True for an element still in this document, and for the document node.
    bool Holds(int id) const { return id == kDocumentNode || Index(id) >= 0; }
    QString Name(int id) const;
    int Parent(int id) const; // kDocumentNode above the root, kNoNode above that
    std::vector<int> Children(int id) const;
    bool Contains(int ancestor, int id) const;

    // False when the element has no such attribute.
    bool Attribute(int id, const QString& name, QString& value) const;
    void SetAttribute(int id, const QString& name, const QString& value);
    bool RemoveAttribute(int id, const QString& name);
    QString Text(int id) const;
    bool SetText(int id, const QString& text);
    QString Markup(int id);
    // The root element laid out anew: one element a line, tab indented,
    // CRLF line ends; elements, attributes and texts only.
    QString Indented();

    // A new empty element, laid out like its siblings, as the last child;
    // its id, or kNoNode.
    int NewChild(int parent, const QString& name);
    // Well-formed markup of one element as the last child.
    int AppendChild(int parent, const QString& markup);
    bool RemoveElement(int id);
    // The element with everything below it, moved out into a document of
    // its own (where it is the root).
    std::shared_ptr<XmlDocument> Detach(int id);

private:
    int Index(int id) const;
    int Id(int index) const { return m_ids.empty() ? index : m_ids[size_t(index)]; }
    int SubtreeEnd(int index) const; // one past the element's last descendant
    int Append(int parent, const std::function<void(int)>& queue);
    void QueuePending();
    bool Flush();
    // Applies the queued structural edit; `removed` elements from `at` went
    // and whatever the edit added stands there now.
    bool ApplyAt(int at, int removed);

    PlanText m_text;
    std::vector<int> m_ids;     // index -> id; empty while every id is its index
    std::vector<int> m_indexOf; // id -> index, -1 once gone
    int m_nextId = 0;
    // Attribute values set since the last flush, by element, each
    // element's in the order they were set. A value of an attribute the
    // bytes have is queued in the text at once (`edit`); one of a new
    // attribute waits for the flush, so that new attributes keep that order.
    struct Pending {
        QString name;
        QString value;
        qsizetype edit = -1;
    };
    std::map<int, std::vector<Pending>> m_pending; // id -> its values
};

using DocumentPtr = std::shared_ptr<XmlDocument>;

} // namespace KvXml
