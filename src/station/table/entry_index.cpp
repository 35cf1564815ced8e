#include "station/table/entry_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace station::table {

EntryIndex::EntryIndex(int slots)
    : EntryIndex(slots, nullptr, sizeof(SlotState)) {}

EntryIndex::EntryIndex(int slots, SlotState* first, size_t stride)
    : m_slots(std::max(slots, 2)),
      m_positions(m_slots - 1),
      m_ring(static_cast<size_t>(m_positions)),
      m_stride(stride) {
    if (!first) {
        m_own_state.resize(static_cast<size_t>(m_slots));
        first = m_own_state.data();
    }
    m_state_at = reinterpret_cast<char*>(first);
    for (int p = 0; p < m_positions; ++p) {
        m_ring[static_cast<size_t>(p)] = p + 1;
        state(p + 1).pos = p;
    }
    size_t cells = 16;
    while (cells < static_cast<size_t>(m_slots) * 2) cells *= 2;
    m_calls.resize(cells);
    m_mask = cells - 1;
}

void EntryIndex::Remove(int index, int last) {
    if (index < 1 || last > m_positions || index > last) return;
    int const removed = Slot(index);
    if (index - 1 + (m_positions - last + 1) < last - index) {
        // Near the front: the entries before it move up one place and the ring turns;
        // the entries from last on move one place on to make room for it at last.
        for (int k = index; k >= 2; --k) set(k, Slot(k - 1));
        m_start = wrap(m_start + 1);
        for (int k = m_positions; k > last; --k) set(k, Slot(k - 1));
        set(last, removed);
    } else {
        for (int k = index; k < last; ++k) set(k, Slot(k + 1));
        set(last, removed);
    }
}

void EntryIndex::Swap(int a, int b) {
    int const slot_a = Slot(a);
    int const slot_b = Slot(b);
    set(a, slot_b);
    set(b, slot_a);
}

size_t EntryIndex::hash_of(Key const& k) {
    uint64_t head = 0;
    uint16_t tail = 0;
    std::memcpy(&head, k.data(), 8);
    std::memcpy(&tail, k.data() + 8, 2);
    uint64_t h = (head ^ (uint64_t(tail) << 48) ^ (uint64_t(tail) >> 3)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

EntryIndex::Holders* EntryIndex::lookup(Key const& key) const {
    for (size_t i = hash_of(key) & m_mask;; i = (i + 1) & m_mask) {
        Holders& cell = m_calls[i];
        if (cell.count == 0) return nullptr;
        if (cell.key == key) return &cell;
    }
}

EntryIndex::Holders& EntryIndex::insert(Key const& key) const {
    for (size_t i = hash_of(key) & m_mask;; i = (i + 1) & m_mask) {
        Holders& cell = m_calls[i];
        if (cell.count == 0) {
            cell.key = key;
            cell.slot = -1;
            return cell;
        }
        if (cell.key == key) return cell;
    }
}

// The cells after a freed one move back to where a look-up starting at their own
// place still finds them, so that no look-up stops early at the hole.
void EntryIndex::erase(Holders& cell) const {
    size_t hole = static_cast<size_t>(&cell - m_calls.data());
    for (size_t j = (hole + 1) & m_mask; m_calls[j].count != 0; j = (j + 1) & m_mask) {
        size_t const home = hash_of(m_calls[j].key) & m_mask;
        if (((j - home) & m_mask) >= ((j - hole) & m_mask)) {
            m_calls[hole] = m_calls[j];
            hole = j;
        }
    }
    m_calls[hole].count = 0;
}

void EntryIndex::put(int slot, std::string_view call) const {
    Key const key = key_of(call);
    Holders& h = insert(key);
    ++h.count;
    h.slot = h.count == 1 ? slot : -1;
    state(slot).key = key;
    state(slot).indexed = 1;
}

void EntryIndex::drop(int slot) const {
    if (!state(slot).indexed) return;
    state(slot).indexed = 0;
    Holders* const found = lookup(state(slot).key);
    if (!found) return;
    Holders& h = *found;
    if (--h.count <= 0) {
        erase(h);
        return;
    }
    // The one left is found again at the next look-up.
    h.slot = -1;
}

}  // namespace station::table
