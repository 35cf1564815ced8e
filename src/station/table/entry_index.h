#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace station::table {

// Where the entries of one table live and which of them hold a call, so that a
// look-up by call costs the same with 78 entries as with 10 000.
//
// Entry 0 stays in slot 0; entries 1.. sit on a ring of slots, so that the oldest
// entry leaves in a few steps while every entry keeps its slot. The call index is
// brought up to date before each look-up: entries that came into use or went out of
// it (the count changed) and slots whose record may have been written since (Touch).
class EntryIndex {
public:
    using Key = std::array<char, 10>;
    // A cell keeps slot + 1 in its low SlotBits bits and the hash tag above them.
    static constexpr int SlotBits = 14;
    static constexpr int MaxSlots = (1 << SlotBits) - 2;
    // What is known of one slot. The table keeps it in the slot beside the record, so
    // that a look-up or a check of a written record touches one place in memory.
    struct SlotState {
        Key key;                 // the key the slot is filed under
        uint8_t indexed = 0;     // in use and filed
        uint8_t touched = 0;     // written since the last catching up
        int32_t pos = 0;         // its ring place
    };

    // Keeps the slots' states itself.
    explicit EntryIndex(int slots);
    // The state of slot s lies at first + s * stride bytes (inside the table's slots).
    EntryIndex(int slots, SlotState* first, size_t stride);
    EntryIndex(EntryIndex const&) = delete;
    EntryIndex& operator=(EntryIndex const&) = delete;

    int Slots() const { return m_slots; }
    int Slot(int index) const { return index == 0 ? 0 : m_ring[wrap(m_start + index - 1)]; }
    int IndexOfSlot(int slot) const { return slot == 0 ? 0 : wrap(state(slot).pos - m_start + m_positions) + 1; }

    // A record of this slot may be written through the reference handed out.
    void Touch(int slot) {
        if (state(slot).touched) return;
        state(slot).touched = 1;
        m_touched_list.push_back(slot);
    }

    // Entry index+1..last take the places index..last-1 and the entry removed goes
    // to last; entries after last stay where they are.
    void Remove(int index, int last);
    void Swap(int a, int b);

    // The first entry 0..count whose record's call columns hold the call, or -1.
    // call_of(slot) gives the record's first 10 characters.
    template <typename CallOf>
    int Find(std::string_view call, int count, CallOf call_of) const {
        CatchUp(count, call_of);
        Key const key = key_of(call);
        uint32_t const tag = tag_of(key);
        // Tags are compared inside the cell array; a slot's own key, far away beside
        // its record, is read only when the tag matches. The run goes on to a free
        // cell, as a call may be filed more than once (a file loaded twice).
        int first = -1;
        for (size_t i = tag & m_mask; !m_cells[i].free(); i = (i + 1) & m_mask) {
            Cell const cell = m_cells[i];
            if (cell.tag() != tag) continue;
            prefetch_slot(cell.slot());
            if (state(cell.slot()).key != key) continue;
            int const index = IndexOfSlot(cell.slot());
            if (first < 0 || index < first) first = index;
        }
        return first;
    }

    // Asks for the lines of the slots that may hold the call, as the index stands,
    // without catching up or reading them: a look-up of the call is expected soon.
    // False when no slot may hold it.
    bool Prefetch(std::string_view call) const {
        uint32_t const tag = tag_of(key_of(call));
        bool asked = false;
        for (size_t i = tag & m_mask; !m_cells[i].free(); i = (i + 1) & m_mask)
            if (m_cells[i].tag() == tag) {
                prefetch_slot(m_cells[i].slot());
                asked = true;
            }
        return asked;
    }
    // The same for the slot of an entry about to be used.
    void PrefetchEntry(int index) const { prefetch_slot(Slot(index)); }

    // The index follows the table: count entries besides entry 0 are in use.
    template <typename CallOf>
    void CatchUp(int count, CallOf call_of) const {
        int const in_use = count < 0 ? 0 : (count > m_slots - 1 ? m_slots - 1 : count);
        if (m_in_use < 0) {
            put(0, call_of(0));
            m_in_use = 0;
        }
        while (m_in_use < in_use) {
            ++m_in_use;
            put(Slot(m_in_use), call_of(Slot(m_in_use)));
        }
        while (m_in_use > in_use) {
            drop(Slot(m_in_use));
            --m_in_use;
        }
        for (int slot : m_touched_list) {
            state(slot).touched = 0;
            if (!state(slot).indexed) continue;
            Key const now = key_of(call_of(slot));
            if (now == state(slot).key) continue;
            drop(slot);
            put(slot, call_of(slot));
        }
        m_touched_list.clear();
    }

private:
    // One cell per filed slot, in open addressing: the top bits of the key's hash
    // (the low ones of those give the cell's home) and the slot, in 4 bytes, so that
    // 16 cells share a line of memory and a probe stays inside the array.
    static constexpr uint32_t SlotMask = (1u << SlotBits) - 1;
    // The home of a cell is taken from its tag: the tag has bits for every cell.
    static_assert(4 * MaxSlots <= (1 << (32 - SlotBits)));
    struct Cell {
        uint32_t bits = 0;   // the tag, then slot + 1; 0: free
        bool free() const { return bits == 0; }
        uint32_t tag() const { return bits >> SlotBits; }
        int slot() const { return static_cast<int>(bits & SlotMask) - 1; }
    };
    static Cell cell_of(uint32_t tag, int slot) { return {tag << SlotBits | static_cast<uint32_t>(slot + 1)}; }
    static uint32_t tag_of(Key const& key);
    void erase(size_t hole) const;

    static Key key_of(std::string_view call) {
        Key key;
        key.fill(' ');
        std::memcpy(key.data(), call.data(), call.size() < key.size() ? call.size() : key.size());
        return key;
    }
    int wrap(int position) const { return position >= m_positions ? position - m_positions : position; }
    void put(int slot, std::string_view call) const;
    void drop(int slot) const;
    void set(int index, int slot) {
        int const p = wrap(m_start + index - 1);
        m_ring[p] = slot;
        state(slot).pos = p;
    }

    int m_slots;
    int m_positions;                 // ring places: entries 1..m_slots-1
    int m_start = 0;                 // ring place of entry 1
    std::vector<int32_t> m_ring;     // ring place -> slot
    mutable std::vector<Cell> m_cells;      // a power of two, at least twice the slots
    size_t m_mask = 0;
    // The caller goes on to the found slot's record and what lies beside it: all its
    // lines of memory are asked for at once, not one after the other.
    void prefetch_slot(int slot) const {
        char const* const at = m_state_at + size_t(slot) * m_stride;
        for (size_t offset = 0; offset < m_stride; offset += 64) __builtin_prefetch(at + offset);
        __builtin_prefetch(at + m_stride - 1);
    }
    SlotState& state(int slot) const { return *reinterpret_cast<SlotState*>(m_state_at + size_t(slot) * m_stride); }
    std::vector<SlotState> m_own_state;   // when the table does not keep them
    char* m_state_at;
    size_t m_stride;
    mutable std::vector<int> m_touched_list;
    mutable int m_in_use = -1;       // entries 0..m_in_use are filed; -1 before the first look
};

}  // namespace station::table
