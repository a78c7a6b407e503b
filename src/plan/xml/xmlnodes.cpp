#include "plan/xml/xmlnodes.h"
#include "common/consoletrace.h"

namespace KvXml {

CXmlNodes::CXmlNodes(DocumentPtr document, std::vector<pugi::xpath_node> nodes)
    : m_document(std::move(document)), m_nodes(std::move(nodes)), m_valid(true)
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
    m_nodes.clear();
    m_document.reset();
    m_valid = false;
}

int CXmlNodes::GetCount() const
{
    if (!m_valid) {
        ConsoleTrace("CXmlNodes::GetCount failed:%s\n", "no list");
        return -1;
    }
    return int(m_nodes.size());
}

CXmlNodePtr CXmlNodes::GetItem(int index) const
{
    if (!m_valid || index < 0 || size_t(index) >= m_nodes.size())
        return std::make_shared<CXmlNode>();
    const pugi::xpath_node& n = m_nodes[size_t(index)];
    if (n.attribute())
        return std::make_shared<CXmlNode>(m_document, n.attribute());
    return std::make_shared<CXmlNode>(m_document, n.node());
}

CXmlNodePtr CXmlNodes::GetItem(const QString& name) const
{
    if (!m_valid) {
        ConsoleTrace("CXmlNodes::GetItem failed:%s\n", "no list");
        return std::make_shared<CXmlNode>();
    }
    for (int i = 0; i < int(m_nodes.size()); ++i) {
        CXmlNodePtr item = GetItem(i);
        if (item->GetName() == name)
            return item;
    }
    return std::make_shared<CXmlNode>();
}

} // namespace KvXml
