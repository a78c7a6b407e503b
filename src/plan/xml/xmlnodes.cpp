/*
 * Keeps a snapshot of element ids together with the document that owns them, and wraps an id in a
 * node only when an item is asked for, so an element removed after the list was made comes back as
 * a null node. A default or released list is invalid and counts -1, unlike a valid empty list,
 * which counts 0.
 */
#include "plan/xml/xmlnodes.h"
#include "common/consoletrace.h"

namespace KvXml {

CXmlNodes::CXmlNodes(DocumentPtr document, std::vector<int> ids)
    : m_document(std::move(document)), m_ids(std::move(ids)), m_valid(true)
{
}

CXmlNodes::CXmlNodes(const CXmlNodesPtr& other)
{
    if (other)
        *this = *other;
}

const CXmlNodesPtr& CXmlNodes::operator=(const CXmlNodesPtr& other)
{
    Release();
    if (other)
        *this = *other;
    return other;
}

void CXmlNodes::Release()
{
    m_ids.clear();
    m_document.reset();
    m_valid = false;
}

int CXmlNodes::GetCount() const
{
    if (!m_valid) {
        ConsoleTrace("CXmlNodes::GetCount failed:%s\n", "no list");
        return -1;
    }
    return int(m_ids.size());
}

CXmlNodePtr CXmlNodes::GetItem(int index) const
{
    if (!m_valid || index < 0 || size_t(index) >= m_ids.size())
        return std::make_shared<CXmlNode>();
    return std::make_shared<CXmlNode>(m_document, m_ids[size_t(index)]);
}

CXmlNodePtr CXmlNodes::GetItem(const QString& name) const
{
    // Names must match exactly, prefix included, unlike CXmlNode::GetChild, which compares local
    // names.
    if (!m_valid) {
        ConsoleTrace("CXmlNodes::GetItem failed:%s\n", "no list");
        return std::make_shared<CXmlNode>();
    }
    for (int i = 0; i < int(m_ids.size()); ++i) {
        CXmlNodePtr item = GetItem(i);
        if (item->GetName() == name)
            return item;
    }
    return std::make_shared<CXmlNode>();
}

} // namespace KvXml
