/*
 * Places block-list records one at a time in the order the load wants, using a treap whose nodes
 * sit in a vector and are named by index, with -1 meaning none. FindPlace uses the per-subtree
 * summaries that Update keeps to find the first placed record the new one compares below. Place
 * then splits the tree at that position and merges the new node in between. Priorities from a
 * fixed xorshift sequence keep the tree balanced on average, and Records reads it back in order.
 */
#include "callwarden/BlockListOrder.h"

#include "common/data/VekString.h"

namespace {

bool IsEmptyText(const BlockListItem* item) {
    return item->text[0] == 0;
}

bool IsContact(const BlockListItem* item) {
    return item->kind == BLOCK_CONTACT;
}

}  // namespace

// Reserving the expected count up front spares m_nodes from reallocating while records are placed.
CBlockListOrder::CBlockListOrder(size_t expected) : m_root(-1), m_seed(0x9E3779B9u), m_comparisons(0) {
    m_nodes.reserve(expected);
}

bool CBlockListOrder::TextBelow(const BlockListItem* a, const BlockListItem* b) {
    ++m_comparisons;
    CVekString text;
    return text.Compare(a->text, b->text) < 0;
}

bool CBlockListOrder::Below(const BlockListItem* item, const BlockListItem* entry) {
    // Mirrors CompareItems being negative: an empty text on either side compares below.
    if (IsEmptyText(item) || IsEmptyText(entry)) {
        return true;
    }
    if (IsContact(item) && IsContact(entry)) {
        ++m_comparisons;
        return item->oid < entry->oid;
    }
    return TextBelow(item, entry);
}

bool CBlockListOrder::BelowSome(const BlockListItem* item, int node) {
    if (node < 0) {
        return false;
    }
    const Node& n = m_nodes[node];
    // An empty text on either side makes Below true for some entry, so no walk is needed.
    if (n.hasEmpty || IsEmptyText(item)) {
        return true;
    }
    if (!IsContact(item)) {
        // A non-contact record compares by text with every record, so it is below some record
        // exactly when it is below the subtree's largest text.
        return n.mostText != nullptr && TextBelow(item, n.mostText);
    }
    // A contact compares by identifier with contacts and by text with the rest; in either case,
    // being below the largest value is enough.
    if (n.hasContact) {
        ++m_comparisons;
        if (item->oid < n.mostOid) {
            return true;
        }
    }
    return n.mostOtherText != nullptr && TextBelow(item, n.mostOtherText);
}

int CBlockListOrder::FindPlace(const BlockListItem* item) {
    if (!BelowSome(item, m_root)) {
        // A record that is below no record at all goes last.
        return Size(m_root);
    }
    int place = 0;
    int node = m_root;
    while (node >= 0) {
        const Node& n = m_nodes[node];
        // The first record it compares below lies in the left subtree when any record there
        // qualifies, else at this node, else to the right.
        if (BelowSome(item, n.left)) {
            node = n.left;
            continue;
        }
        if (Below(item, n.item)) {
            return place + Size(n.left);
        }
        place += Size(n.left) + 1;
        node = n.right;
    }
    return place;
}

void CBlockListOrder::Update(int node) {
    Node& n = m_nodes[node];
    const BlockListItem* own = n.item;
    n.size = 1;
    n.hasEmpty = IsEmptyText(own);
    n.hasContact = IsContact(own);
    n.mostOid = own->oid;
    n.mostText = n.hasEmpty ? nullptr : own;
    n.mostOtherText = n.hasEmpty || n.hasContact ? nullptr : own;
    for (int child : {n.left, n.right}) {
        if (child < 0) {
            continue;
        }
        const Node& c = m_nodes[child];
        n.size += c.size;
        n.hasEmpty = n.hasEmpty || c.hasEmpty;
        if (c.hasContact) {
            n.mostOid = n.hasContact && n.mostOid > c.mostOid ? n.mostOid : c.mostOid;
            n.hasContact = true;
        }
        // Keeping the largest text costs comparisons too, and TextBelow counts them in
        // m_comparisons.
        if (c.mostText != nullptr && (n.mostText == nullptr || TextBelow(n.mostText, c.mostText))) {
            n.mostText = c.mostText;
        }
        if (c.mostOtherText != nullptr &&
            (n.mostOtherText == nullptr || TextBelow(n.mostOtherText, c.mostOtherText))) {
            n.mostOtherText = c.mostOtherText;
        }
    }
}

void CBlockListOrder::Split(int node, int count, int* left, int* right) {
    if (node < 0) {
        *left = -1;
        *right = -1;
        return;
    }
    Node& n = m_nodes[node];
    if (Size(n.left) < count) {
        // The child link is passed by address into m_nodes; Split and Merge add no nodes, so the
        // vector never reallocates beneath it.
        Split(n.right, count - Size(n.left) - 1, &m_nodes[node].right, right);
        *left = node;
    } else {
        Split(n.left, count, left, &m_nodes[node].left);
        *right = node;
    }
    Update(node);
}

int CBlockListOrder::Merge(int left, int right) {
    if (left < 0 || right < 0) {
        return left < 0 ? right : left;
    }
    // The higher priority becomes the root, which keeps the heap order on priorities that balances
    // the treap.
    if (m_nodes[left].priority > m_nodes[right].priority) {
        m_nodes[left].right = Merge(m_nodes[left].right, right);
        Update(left);
        return left;
    }
    m_nodes[right].left = Merge(left, m_nodes[right].left);
    Update(right);
    return right;
}

void CBlockListOrder::Place(const BlockListItem* item) {
    const int place = FindPlace(item);
    // The priorities only balance the tree; a fixed sequence keeps loads repeatable.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    // push_back may reallocate m_nodes, so no Node reference is held across it.
    m_nodes.push_back(Node{item, m_seed, -1, -1, 1, false, false, 0, nullptr, nullptr});
    const int node = static_cast<int>(m_nodes.size()) - 1;
    Update(node);
    int left = -1;
    int right = -1;
    // For example, with 5 records placed and place 2, left takes the first two, right takes the
    // other three, and the new node goes between them.
    Split(m_root, place, &left, &right);
    m_root = Merge(Merge(left, node), right);
}

void CBlockListOrder::Collect(int node, std::vector<const BlockListItem*>* out) const {
    // An explicit stack: the tree's depth is small, but a walk needs no recursion at all.
    std::vector<int> stack;
    while (node >= 0 || !stack.empty()) {
        while (node >= 0) {
            stack.push_back(node);
            node = m_nodes[node].left;
        }
        node = stack.back();
        stack.pop_back();
        // This is an in-order visit (left subtree, node, right subtree), which gives the placed
        // order.
        out->push_back(m_nodes[node].item);
        node = m_nodes[node].right;
    }
}

std::vector<const BlockListItem*> CBlockListOrder::Records() const {
    std::vector<const BlockListItem*> out;
    out.reserve(m_nodes.size());
    Collect(m_root, &out);
    return out;
}
