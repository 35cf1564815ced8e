#include "station/table/entry_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace station::table {

EntryIndex::EntryIndex(int slots)
    : m_slots(std::max(slots, 2)),
      m_positions(m_slots - 1),
      m_ring(static_cast<size_t>(m_positions)),
      m_pos(static_cast<size_t>(m_slots), 0),
      m_key(static_cast<size_t>(m_slots)),
      m_indexed(static_cast<size_t>(m_slots), 0),
      m_touched(static_cast<size_t>(m_slots), 0) {
    for (int p = 0; p < m_positions; ++p) {
        m_ring[static_cast<size_t>(p)] = p + 1;
        m_pos[static_cast<size_t>(p + 1)] = p;
    }
    m_calls.reserve(static_cast<size_t>(m_slots) * 2);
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

size_t EntryIndex::KeyHash::operator()(Key const& k) const {
    uint64_t head = 0;
    uint16_t tail = 0;
    std::memcpy(&head, k.data(), 8);
    std::memcpy(&tail, k.data() + 8, 2);
    uint64_t h = (head ^ (uint64_t(tail) << 48) ^ (uint64_t(tail) >> 3)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

EntryIndex::Key EntryIndex::key_of(std::string_view call) {
    Key key;
    key.fill(' ');
    std::memcpy(key.data(), call.data(), std::min(call.size(), key.size()));
    return key;
}

void EntryIndex::put(int slot, std::string_view call) const {
    Key const key = key_of(call);
    Holders& h = m_calls[key];
    ++h.count;
    h.slot = h.count == 1 ? slot : -1;
    m_key[static_cast<size_t>(slot)] = key;
    m_indexed[static_cast<size_t>(slot)] = 1;
}

void EntryIndex::drop(int slot) const {
    if (!m_indexed[static_cast<size_t>(slot)]) return;
    m_indexed[static_cast<size_t>(slot)] = 0;
    auto const found = m_calls.find(m_key[static_cast<size_t>(slot)]);
    if (found == m_calls.end()) return;
    Holders& h = found->second;
    if (--h.count <= 0) {
        m_calls.erase(found);
        return;
    }
    // The one left is found again at the next look-up.
    h.slot = -1;
}

}  // namespace station::table
