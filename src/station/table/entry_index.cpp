#include "station/table/entry_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace station::table {

EntryIndex::EntryIndex(int slots)
    : EntryIndex(slots, nullptr, sizeof(SlotState)) {}

EntryIndex::EntryIndex(int slots, SlotState* first, size_t stride)
    : m_slots(std::clamp(slots, 2, MaxSlots)),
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
    // Twice the slots keep the runs of cells short; a large table stops at 1.5 cells per
    // slot once the cells would outgrow 64 KB, as they must stay in the cache.
    size_t const slots_in_use = static_cast<size_t>(m_slots);
    size_t cells = 16;
    while (cells < slots_in_use * 2 && (cells * 2 < slots_in_use * 3 || cells * sizeof(Cell) < 65'536)) cells *= 2;
    m_cells.resize(cells);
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

uint32_t EntryIndex::tag_of(Key const& k) {
    uint64_t head = 0;
    uint16_t tail = 0;
    std::memcpy(&head, k.data(), 8);
    std::memcpy(&tail, k.data() + 8, 2);
    uint64_t h = (head ^ (uint64_t(tail) << 48) ^ (uint64_t(tail) >> 3)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> (64 - (32 - SlotBits)));
}

// The cells after a freed one move back to where a look-up starting at their own
// place still finds them, so that no look-up stops early at the hole.
void EntryIndex::erase(size_t hole) const {
    for (size_t j = (hole + 1) & m_mask; !m_cells[j].free(); j = (j + 1) & m_mask) {
        size_t const home = m_cells[j].tag() & m_mask;
        if (((j - home) & m_mask) >= ((j - hole) & m_mask)) {
            m_cells[hole] = m_cells[j];
            hole = j;
        }
    }
    m_cells[hole] = Cell{};
}

void EntryIndex::put(int slot, std::string_view call) const {
    drop(slot);
    Key const key = key_of(call);
    uint32_t const tag = tag_of(key);
    size_t i = tag & m_mask;
    while (!m_cells[i].free()) i = (i + 1) & m_mask;
    m_cells[i] = cell_of(tag, slot);
    state(slot).key = key;
    state(slot).indexed = 1;
}

void EntryIndex::drop(int slot) const {
    if (!state(slot).indexed) return;
    state(slot).indexed = 0;
    for (size_t i = tag_of(state(slot).key) & m_mask; !m_cells[i].free(); i = (i + 1) & m_mask)
        if (m_cells[i].slot() == slot) {
            erase(i);
            return;
        }
}

}  // namespace station::table
