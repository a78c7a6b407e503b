#pragma once
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// At the program's end a large structure (the tree of a plan of 600,000
// cases, its list of case paths, a run's schedule) takes seconds to free
// piece by piece, for memory the system takes back at once with the
// process. What is handed to LeaveToExit stays unfreed until the process is
// gone; it stays reachable, so a leak checker does not count it. Window's
// thread only, once the program is past its event loop.
namespace ProgramEnd {

template <typename T>
void LeaveToExit(T&& object)
{
    // Never destroyed itself: freed at exit, it would free what it holds.
    static auto* const left = new std::vector<std::shared_ptr<void>>;
    left->push_back(std::make_shared<std::decay_t<T>>(std::forward<T>(object)));
}

} // namespace ProgramEnd
