/*
 * Brings a TNC into service and hands it back at quit, as text commands sent through the channel
 * of one TncLink. InitTnc and RestoreTnc both interrupt the TNC with Ctrl-C, then combine a
 * command file, passed through SendCommandFile, with commands worked out from the settings.
 * InitTnc also writes back to the link: the unproto command, the alias and, in some cases, the
 * relay word and marks in the own record.
 */
#include "station/tnc/tnc_init.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "platform/files.h"

namespace station::tnc {

namespace {

constexpr uint8_t Yellow = 14, LightRed = 12;
using common::Field;
constexpr Field OwnCall{1, 9};
constexpr Field WideMarks[] = {{45, 4}, {53, 4}};

constexpr std::string_view ModifiedNotice[] = {
    " VORN  has modified these TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW, AUTOLF ",
    " HEADERLINE, LFADD, SCRN plus any other ones you add to the SYSTEM\\InitTAPR.TNC ",
    " file.   It will restore the ones that YOU set in the  SYSTEM\\RESTORE.TNC file. ",
    " For AEA TNC's,  use InitAEA.TNC  and be sure to read the  README\\AEA.txt file. ",
};

bool is_aea(Settings const& s) { return s.tnc_type == AeaTnc; }

std::string own_call(TncLink const& link) {
    // The own record wins over the settings when there is one. Its field is nine characters wide,
    // so the blanks after a shorter call are trimmed before it goes into MYCALL.
    std::string_view const call =
        link.own_record ? link.own_record->Get(OwnCall) : std::string_view(link.settings.own_call).substr(0, 9);
    return std::string(common::TrimRight(call));
}

// A command followed by the usual short pause.
void command(TncChannel& tnc, std::string_view text) {
    tnc.Send(text);
    // TncWait stretches waits under 0.1 s by the line rate: 0.02 s stays as it is at 9600 but
    // becomes 0.16 s at 1200.
    tnc.TncWait(0.02);
}

bool equal_no_case(std::string_view a, std::string_view b) { return common::Upper(a) == common::Upper(b); }

int row_at(TncUi const& ui, double share) { return std::max(1, static_cast<int>(share * ui.BottomRow())); }

}  // namespace

// ---------------------------------------------------------------- command files

bool IsCommandText(std::string_view line) {
    // A line of 128 characters passes, one of 129 does not. An empty line passes too and goes out
    // as a bare carriage return; a single tab refuses the whole line.
    if (line.size() > MaxCommandLine) return false;
    return std::all_of(line.begin(), line.end(), [](char c) {
        auto const code = static_cast<unsigned char>(c);
        return code >= 32 && code < 127;
    });
}

FileSend SendCommandFile(TncLink& link, std::string_view dos_name, int skip_first) {
    FileSend out;
    if (!link.home) {
        link.ui.FileFailure(dos_name, platform::RunError{platform::ErrorNumber::FileNotFound, std::string(dos_name)});
        return out;
    }
    // Filled inside the try, so a failure to resolve or open the file is reported there, while the
    // reader lives on for the loops below.
    std::optional<platform::LineReader> reader;
    try {
        reader.emplace(link.home->Resolve(dos_name));
    } catch (platform::RunError const& e) {
        link.ui.FileFailure(dos_name, e);
        return out;
    }
    out.opened = true;
    std::string line;
    for (int i = 0; i < skip_first && reader->Next(line); ++i) {
    }
    int read = 0;
    while (reader->Next(line)) {
        // Comments and refused lines count here too, skipped ones do not. A file of exactly 256
        // lines is read whole; a 257th sets cut.
        if (++read > MaxCommandLines) {
            out.cut = true;
            break;
        }
        // Tested before IsCommandText, so a comment with odd characters is not counted as refused.
        if (!line.empty() && line.front() == '*') continue;
        if (!IsCommandText(line)) {
            ++out.refused;
            continue;
        }
        command(link.tnc, line);
        ++out.sent;
    }
    if (out.refused > 0 || out.cut) {
        std::string note = std::string(" ").append(dos_name).append(": ");
        if (out.refused > 0) note += common::NumberText(out.refused) + " lines were not TNC commands and were not sent";
        else note += "only the first " + common::NumberText(MaxCommandLines) + " lines were read";
        link.ui.LineNote(note, LightRed);
    }
    return out;
}

// ---------------------------------------------------------------- initialization

std::string UnprotoCommand(Settings const& s, TncModes const& modes) {
    // Later assignments override earlier ones: game beats meteor scatter and space mode, which
    // beat grid square, then alternate net, then special.
    std::string out = IsOn(s.special_mode) ? "UN SPCL" : "UN VORN";
    if (s.alternate_net) out = "UN ALTNET";
    if (IsOn(s.grid_square_mode)) out = "UN QTH";
    if (IsOn(s.meteor_scatter) || IsOn(s.space_mode)) {
        out = "UN " + modes.own_grid.substr(0, 6);
        std::string_view const addressee = common::TrimRight(std::string_view(modes.first_addressee).substr(
            0, std::min<size_t>(6, modes.first_addressee.size())));
        // With meteor scatter the addressee "ABCD  " gives "UN ABCD"; if it is blank, or in space
        // mode alone, the grid stays.
        if (IsOn(s.meteor_scatter) && !addressee.empty()) out = "UN " + std::string(addressee);
    }
    if (s.game) out = "UN GAME";
    return out;
}

std::string_view InitFileOf(Settings const& s) { return is_aea(s) ? InitAeaFile : InitTaprFile; }

void InitTnc(TncLink& link) {
    TncChannel& tnc = link.tnc;
    Settings& s = link.settings;
    link.ui.CornerNote(InitializingNote, Yellow);
    link.path.unproto_command = UnprotoCommand(s, link.Modes());
    tnc.SendRaw(std::string(3, CtrlC));
    tnc.TncWait(1.2);
    // The result is ignored: without the file the commands below still go out. Coming after it,
    // they override the same settings made in the file.
    SendCommandFile(link, InitFileOf(s));

    tnc.Send(link.path.unproto_command + link.PathInTnc());
    tnc.TncWait(0.05);
    command(tnc, "MYCALL " + own_call(link));
    bool const dual = s.dual_band != 0;
    if (IsOn(s.hf)) {
        if (s.dual_band == DualKam) {
            command(tnc, "~a");
        } else if (s.dual_band == DualAea) {
            command(tnc, "|0");
        } else if (is_aea(s)) {
            command(tnc, "HBAUD 300");
            command(tnc, "VHF off");
        }
        command(tnc, "MAX 1");
        command(tnc, "AX25 off");
        command(tnc, "TXD 33");
        // On HF every station echoes; the alias says which kind of relay this one is.
        if (s.relay_word != "ECHO/WIDE") s.relay_word = dual ? "ECHO/RELAY" : "ECHO";
    } else {
        if (dual) command(tnc, "|A");
        if (is_aea(s) && s.dual_band != DualAea) {
            command(tnc, "HBAUD 1200");
            command(tnc, "VHF on");
        }
    }
    if (IsOn(s.meteor_scatter)) tnc.SendRaw("FULL ON\r\r");
    command(tnc, "MYA " + s.relay_word);
    // Copied after the HF branch may have rewritten the relay word, so it matches what MYA just
    // sent.
    s.alias_call = s.relay_word;
    // Has to stay the last command: in converse mode the TNC takes text as data to transmit until
    // a Ctrl-C.
    tnc.Send("conv");
    tnc.TncWait(0.1);
    link.ui.CornerNote("", 0);

    // A station that is no WIDE digipeater must not say it is one.
    if (link.own_record && (s.relay_word == "RELAY" || s.relay_word == "ECHO" || s.relay_word == "ECHO/RELAY")) {
        for (Field f : WideMarks)
            if (equal_no_case(link.own_record->Get(f), "WIDE")) link.own_record->Put(f, "....");
    }
}

// ---------------------------------------------------------------- restore at quit

std::string BeaconEvery(std::string_view answer, Settings const& s) {
    std::string value(common::Trim(answer));
    bool const number = !value.empty() && value.size() <= 3 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    // Anything but a small number would only earn an error from the TNC and leave
    // its beacon as it was; the default stands in.
    if (!number) value = "120";
    // On a KAM an empty answer and a typed 120 both end as 20, while "60" goes out unchanged.
    if (s.dual_band == DualKam && value == "120") value = "20";
    return value;
}

void RestoreTnc(TncLink& link) {
    TncChannel& tnc = link.tnc;
    TncUi& ui = link.ui;
    Settings const& s = link.settings;
    // InitTnc left the TNC in converse mode, so this has to come before any command.
    tnc.SendRaw(std::string(1, CtrlC));
    ui.Beep(2);

    int const notice_row = row_at(ui, 0.48), question_row = row_at(ui, 0.52);
    ui.Print(notice_row, 3, BeaconEnabled);
    ui.Box(notice_row, notice_row, 3, 2 + static_cast<int>(BeaconEnabled.size()), Yellow);
    ui.Print(question_row, 3, BeaconQuestion);
    std::string const answer = ui.ReadAnswer(question_row, BeaconAnswerColumn);
    command(tnc, "B E " + BeaconEvery(answer, s));
    if (s.unproto_path.find("GATE") != std::string::npos) command(tnc, "UN VORN VIA RELAY");

    int row = ui.BottomRow() - 8;
    for (std::string_view line : ModifiedNotice) ui.Print(row++, 1, line);

    FileSend const sent = SendCommandFile(link, RestoreFile, 1);
    // Without the file the sequence ends where its first read failed.
    if (!sent.opened) return;
    tnc.Send(is_aea(s) ? "ALFD ON" : "AUTOLF ON");
}

}  // namespace station::tnc
