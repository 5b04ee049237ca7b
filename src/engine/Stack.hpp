#pragma once
// A small last-in-first-out container. The plain region labeller that the fast one is checked
// against keeps the pixels still to visit in one, so a large region never deepens the call stack.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

template <typename Element>
class Stack {
public:
    void push(Element element) { array.push_back(std::move(element)); }

    // Removes and returns the last element, or nothing when the stack is empty.
    std::optional<Element> pop()
    {
        if (array.empty())
            return std::nullopt;
        Element last = std::move(array.back());
        array.pop_back();
        return last;
    }

    // The last element without removing it, or nothing when the stack is empty.
    std::optional<Element> peek() const
    {
        if (array.empty())
            return std::nullopt;
        return array.back();
    }

    bool isEmpty() const { return array.empty(); }
    std::size_t count() const { return array.size(); }

    std::vector<Element> array;
};

} // namespace engine
