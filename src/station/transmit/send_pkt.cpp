#include "station/transmit/transmit.h"

#include "common/fixed_record.h"

namespace station::transmit {

// A report on a dual-port TNC goes out once on each port, and the TNC is left on the
// port it was on: on HF the other port is the VHF one ("|A"), on VHF the HF one.
void SendPkt(tnc::TncLink& link, PacketKind kind, std::string_view text) {
    tnc::TncChannel& tnc = link.tnc;
    Settings const& s = link.settings;
    if (kind == PacketKind::Report) tnc::PathWarnings(link);
    std::string_view const frame = common::TrimRight(text);
    tnc.Send(frame);
    tnc.TncWait(0.02);
    if (kind != PacketKind::Plain && IsOn(s.dual_port)) {
        std::string_view const other = s.dual_band != 2 ? "~a" : "|0";
        bool const hf = IsOn(s.hf);
        tnc.SendRaw(hf ? "|A" : other);
        tnc.Send(frame);
        tnc.TncWait(0.02);
        tnc.SendRaw(hf ? other : "|A");
    }
    link.path.last_transmission_s = link.Now();
}

}  // namespace station::transmit
