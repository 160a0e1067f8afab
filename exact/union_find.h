#pragma once

// A union-find of the numbers 0 .. size - 1.

#include <cstdint>
#include <numeric>
#include <vector>

namespace exact {

// Disjoint sets of the numbers 0 .. size - 1, joined pairwise.
class UnionFind
{
public:
    explicit UnionFind(std::int32_t size)
        : parent_(static_cast<std::size_t>(size))
    {
        std::iota(parent_.begin(), parent_.end(), 0);
    }

    // The set's representative; halves the path to it on the way.
    std::int32_t find(std::int32_t a)
    {
        while (parent_[static_cast<std::size_t>(a)] != a) {
            a = parent_[static_cast<std::size_t>(a)]
                = parent_[static_cast<std::size_t>(parent_[static_cast<std::size_t>(a)])];
        }
        return a;
    }
    void join(std::int32_t a, std::int32_t b)
    {
        parent_[static_cast<std::size_t>(find(a))] = find(b);
    }

private:
    std::vector<std::int32_t> parent_;
};

} // namespace exact
