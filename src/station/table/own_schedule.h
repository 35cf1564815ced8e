#pragma once

namespace station::table {

// The own report timers and the channel observations that move them. The transmit
// pass owns the schedule; decoding moves it when a query, a digipeat of the own
// packet or a net control report is heard. All times are seconds of the day.
struct OwnSchedule {
    float next_position_s = 0;
    float next_beacon_s = 0;
    float position_interval_s = 30;
    float beacon_interval_s = 120;

    float own_heard_s = -1;            // when the own packet was last heard back, -1 never
    float digipeater_heard_s = -1;     // Space mode: the digipeater of the path was heard
    bool digipeat_seen = false;        // Space mode success state
    bool net_minimized = false;        // automatic own transmissions are off
    float net_minimized_s = 0;         // when the net was minimized
};

}  // namespace station::table
