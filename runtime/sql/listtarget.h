#pragma once
// A list that a query can fill one item per row: the list box and the
// drop-down list box of the windowing layer implement it.
#include <string_view>

namespace rt {

class ListTarget {
public:
    virtual ~ListTarget() = default;
    // Removes every item.
    virtual void Reset() = 0;
    // Adds an item at the end (or at its sorted place in a sorted list);
    // answers its position from 1, or -1 when it was not added.
    virtual int AddItem(std::string_view item) = 0;
};

} // namespace rt
