#pragma once
#include "plan/xml/xmlnode.h"

#include <vector>

namespace KvXml {

// A list of nodes, in document order, as a selection or a child walk gave it.
class CXmlNodes {
public:
    CXmlNodes() = default;
    CXmlNodes(DocumentPtr document, std::vector<int> ids);
    explicit CXmlNodes(const CXmlNodesPtr& other);
    ~CXmlNodes() { Release(); }
    CXmlNodes(const CXmlNodes&) = default;
    CXmlNodes& operator=(const CXmlNodes&) = default;
    const CXmlNodesPtr& operator=(const CXmlNodesPtr& other);

    void Release();
    bool IsNull() const { return !m_valid; }

    int GetCount() const;                        // -1 when there is no list
    CXmlNodePtr GetItem(int index) const;        // no node out of range
    CXmlNodePtr GetItem(const QString& name) const; // first of that exact name
    CXmlNodePtr operator[](int index) const { return GetItem(index); }
    CXmlNodePtr operator[](const QString& name) const { return GetItem(name); }

private:
    DocumentPtr m_document;
    std::vector<int> m_ids;
    bool m_valid = false;
};

} // namespace KvXml
