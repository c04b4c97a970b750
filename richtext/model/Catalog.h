#pragma once

#include <algorithm>
#include <vector>

/// Numbers the fonts, colours or lists that a writer meets, from 0 and in the order of their first use.
template <class T> class TCatalog {
public:
    int Number(const T& item) {
        const auto found = std::ranges::find(FItems, item);
        if (found != FItems.end())
            return int(found - FItems.begin());
        FItems.push_back(item);
        return int(FItems.size()) - 1;
    }

    const std::vector<T>& Items() const { return FItems; }

private:
    std::vector<T> FItems;
};
