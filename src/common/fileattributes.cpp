#include "common/fileattributes.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <sys/xattr.h>
#include <vector>

namespace {

// What a listing or a read of attributes answers into a buffer of the size
// it asks for first; a value that grows between the two calls is asked
// again. ENOTSUP and ENODATA are "none".
std::optional<std::string> Gather(const std::function<ssize_t(char*, size_t)>& call)
{
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<std::string>(std::string()) : std::nullopt;
        std::string buffer(size_t(size), '\0');
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(size_t(got));
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

std::optional<std::vector<std::string>> Names(const std::function<ssize_t(char*, size_t)>& list)
{
    const std::optional<std::string> all = Gather(list);
    if (!all)
        return std::nullopt;
    std::vector<std::string> names;
    for (size_t at = 0; at < all->size();) {
        const size_t end = all->find('\0', at);
        names.emplace_back(*all, at, end - at);
        at = end == std::string::npos ? all->size() : end + 1;
    }
    return names;
}

} // namespace

bool CopyExtendedAttributes(const char* from, int to)
{
    const auto wanted = Names([&](char* buffer, size_t size) { return ::listxattr(from, buffer, size); });
    const auto present = Names([&](char* buffer, size_t size) { return ::flistxattr(to, buffer, size); });
    if (!wanted || !present)
        return false;
    for (const std::string& name : *present) {
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end()
            && ::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA)
            return false;
    }
    for (const std::string& name : *wanted) {
        const auto value = Gather([&](char* buffer, size_t size) { return ::getxattr(from, name.c_str(), buffer, size); });
        if (!value)
            return false;
        // A label the system gave both alike (a security context) is left
        // alone: only its keeper may set it.
        const auto same = Gather([&](char* buffer, size_t size) { return ::fgetxattr(to, name.c_str(), buffer, size); });
        if (same && *same == *value
            && std::find(present->begin(), present->end(), name) != present->end())
            continue;
        if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}
