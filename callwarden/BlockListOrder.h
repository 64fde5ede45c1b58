// The order the block list's load gives its records: each record in turn goes before the first record
// already placed that it compares below (`CBlockList::CompareItems` negative), at the end when there is
// none. That comparison is no total order (contacts compare by identifier among themselves and by text
// with the other kinds; an empty text compares below everything), so the places are found rather than
// sorted: a balanced tree over the records placed keeps, per subtree, what decides whether a record
// compares below one of its records, and each place costs O(log n) comparisons instead of a walk.
#pragma once

#include <platform/WinTypes.h>

#include <cstdint>
#include <vector>

#include "callwarden/BlockListItem.h"

class CBlockListOrder {
  public:
    explicit CBlockListOrder(size_t expected);

    // Places the record (not owned) as the next insertion.
    void Place(const BlockListItem* item);
    // The records placed, in their order.
    std::vector<const BlockListItem*> Records() const;
    // The comparisons of texts and identifiers made so far, for whoever weighs the cost of a load.
    long long Comparisons() const { return m_comparisons; }

  private:
    struct Node {
        const BlockListItem* item;
        uint32_t priority;
        int left;
        int right;
        int size;
        // Of the subtree: an empty text in it; its largest contact identifier; its largest text of any
        // kind and of a kind other than contact (empty texts left out).
        bool hasEmpty;
        bool hasContact;
        INT mostOid;
        const BlockListItem* mostText;
        const BlockListItem* mostOtherText;
    };

    int Size(int node) const { return node < 0 ? 0 : m_nodes[node].size; }
    bool TextBelow(const BlockListItem* a, const BlockListItem* b);
    // Whether the record compares below some record of the subtree.
    bool BelowSome(const BlockListItem* item, int node);
    bool Below(const BlockListItem* item, const BlockListItem* entry);
    int FindPlace(const BlockListItem* item);
    void Update(int node);
    void Split(int node, int count, int* left, int* right);
    int Merge(int left, int right);
    void Collect(int node, std::vector<const BlockListItem*>* out) const;

    std::vector<Node> m_nodes;
    int m_root;
    uint32_t m_seed;
    long long m_comparisons;
};
