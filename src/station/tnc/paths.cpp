/*
 * Keeps the digipeater path in the TNC in step with the one wanted for the next frame, and lets
 * the operator change, save and pick paths. In the shared TncLink, settings.unproto_path is the
 * configured path, path.to_use the wanted one and path.in_tnc the one the TNC is taken to hold;
 * UsePath sends commands when the last two differ. Path texts start with the blank before VIA, so
 * they can be appended straight to the unproto command. Ctrl-C puts the TNC into command mode and
 * "conv" takes it back to converse mode.
 */
#include "station/tnc/paths.h"

#include <algorithm>
#include <cmath>

#include "common/clock_idioms.h"
#include "common/fixed_record.h"
#include "common/numbers.h"
#include "platform/clock.h"

namespace station::tnc {

namespace {

constexpr float PathSwitchQuiet_s = 5;       // since the last frame before the path changes
constexpr int MaxSwitchWaits = 60;           // of 0.1 s, should the clock stand still
constexpr uint8_t Yellow = 14, LightRed = 12, LightBlue = 9, White = 15;

// The first two characters of a slot or an answer name a saved path.
std::string_view name_of(std::string_view text) { return text.substr(0, 2); }
bool slot_used(std::string_view slot) { return !slot.empty() && slot.front() != '*'; }

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Where word starts (1-based) when it stands after the first `after` characters.
bool found_beyond(std::string_view text, std::string_view word, size_t after) {
    return text.size() > after && text.find(word, after) != std::string_view::npos;
}

constexpr std::string_view EchoWarning[] = {
    " You have  ECHO  included in your HF path!  Every ",
    " single packet from your station will be REPEATED ",
    " by EVERY other station on frequency  Nationwide! ",
    " On a good day YOU ARE TOTALLY BLOCKING THE FREQ ",
    " FOR EVERYONE ELSE!  Is your EGO that BIG ?????? ",
};
constexpr std::string_view GateWarning[] = {
    " You have GATE included in your VHF path!  Every ",
    " single packet from your station is being forced ",
    " to HF via the local GATE.  HF is 4 times slower ",
    " and VHF users with GATE set, will tie up the HF ",
    " net nationwide!  GATE was designed for HF boats ",
    " and mobiles to relay their  movements back home ",
    " onto VHF.  The net will choke if VHFers use it. ",
};
constexpr std::string_view HfGateNote =
    " Do you really need to digipeat on HF?.  This cuts channel capacity in HALF! ";
constexpr int WarningRow = 7, WarningCol = 17;

void warning_box(TncLink& link, std::span<std::string_view const> lines) {
    TncUi& ui = link.ui;
    ui.Beep(2);
    size_t width = 0;
    for (auto line : lines) width = std::max(width, line.size());
    int const last_row = WarningRow + static_cast<int>(lines.size()) - 1;
    ui.FilledBox(WarningRow, last_row, WarningCol, WarningCol + static_cast<int>(width) - 1, LightRed);
    int row = WarningRow;
    for (auto line : lines) ui.Print(row++, WarningCol, line, White, LightRed);
    ui.Beep(2);
}

void list_slots(TncLink& link) {
    TncUi& ui = link.ui;
    ui.ClearScreen();
    ui.SetScreenName("DIGipath");
    ui.FilledBox(1, 3, 1, 80, LightBlue);
    ui.Print(2, 3, " DIGIPEATER PATHS SAVED ", White, LightBlue);
    int row = 4;
    for (std::string const& slot : link.settings.saved_paths) ui.Print(row++, 3, slot);
}

}  // namespace

// ---------------------------------------------------------------- the link

TncLink::TncLink(TncChannel& channel, Settings& s, platform::Clock& c, TncUi& u)
    : tnc(channel), settings(s), clock(c), ui(u) {}

float TncLink::Now() const { return clock.Now(); }

float TncLink::Random() {
    if (random) return random();
    // The seed wraps modulo 2^32. Its low 8 bits, the least random ones of such a generator, are
    // dropped; the 24 left, divided by 2^24, fit a float exactly and stay below 1.
    m_seed = m_seed * 1103515245u + 12345u;
    return static_cast<float>((m_seed >> 8) & 0xFFFFFF) / 16777216.0f;
}

std::string const& TncLink::PathInTnc() {
    // The configured path is copied just once. After that in_tnc no longer follows a changed
    // unproto_path, and UsePath sees the difference and switches the TNC.
    if (!path.in_tnc_known) {
        path.in_tnc = settings.unproto_path;
        path.in_tnc_known = true;
    }
    return path.in_tnc;
}

// ---------------------------------------------------------------- reading the TNC's path

// The answer to "UN" on a TNC-2:
//   UNPROTO VORN VIA RELAY,WIDE
//   "VIA" searched from character 7; the path runs from the blank before it.
PathAnswer PathFromAnswer(std::string_view line) {
    PathAnswer out;
    std::string const upper = common::Upper(line);
    size_t const via = upper.size() > 6 ? upper.find("VIA", 6) : std::string::npos;
    if (via == std::string::npos) return out;
    size_t const k = via;             // 1-based position of the blank before "VIA"
    // For the sample line via is 13, so the path is cut from index 12 as " VIA RELAY,WIDE". After
    // "UNPROTO " the range 12 to 20 allows a destination of 3 to 11 characters; a "VIA" elsewhere
    // gives an empty path without the garbage mark.
    if (!(k > 11 && k < 21)) return out;
    std::string_view path = common::TrimRight(line.substr(k - 1));
    bool const clean = std::all_of(path.begin(), path.end(), [](char c) {
        auto const code = static_cast<unsigned char>(c);
        return code >= 32 && code < 127;
    });
    if (!clean || path.size() > MaxPathLength) {
        out.garbage = true;
        return out;
    }
    out.path = std::string(path);
    return out;
}

void ReadPath(TncLink& link) {
    TncChannel& tnc = link.tnc;
    // The TNC must already be in command mode, as no Ctrl-C goes out here. Old characters and a
    // half-assembled line are dropped so that they do not run into the answer.
    tnc.FlushTnc();
    tnc.ClearAssembly();
    tnc.Send("UN ");
    std::string line = tnc.GetTncLine();
    // Under 8 characters a line cannot hold a path, so one more is read; if that has none either,
    // the path becomes empty.
    if (line.size() < 8) line = tnc.GetTncLine();
    PathAnswer const answer = PathFromAnswer(line);
    if (answer.garbage) link.ui.LineNote(BadPathAnswer, LightRed);
    link.settings.unproto_path = answer.path;
    // What the TNC reports is what it holds.
    link.path.in_tnc = answer.path;
    link.path.in_tnc_known = true;
}

void ChangePath(TncLink& link) {
    TncChannel& tnc = link.tnc;
    tnc.SendRaw(std::string(1, CtrlC));
    link.ui.RedrawStatusLine();
    ReadPath(link);
    link.ui.LineNote(std::string(CurrentPathNote) + link.settings.unproto_path, Yellow);
    std::string const answer(common::Trim(link.ui.AskLine(NewPathQuestion)));
    if (!answer.empty()) {
        // The operator types the digipeaters alone, as " VIA " is added here. NONE, or any answer
        // in meteor-scatter mode, sends the unproto command as it stands.
        if (common::Upper(answer) == "NONE" || IsOn(link.settings.meteor_scatter))
            tnc.Send(link.path.unproto_command);
        else
            tnc.Send(link.path.unproto_command + " VIA " + answer);
        tnc.TncWait(0.2);
        tnc.TncWait(0.003 * static_cast<double>(answer.size()));
        ReadPath(link);
    }
    tnc.TncWait(0.02);
    // Needed after an empty answer too, since the Ctrl-C above left converse mode.
    tnc.Send("conv");
    link.ui.RedrawStatusLine();
    tnc.FlushTnc();
}

// ---------------------------------------------------------------- switching the path

void UsePath(TncLink& link, PathChoice choice) {
    TncChannel& tnc = link.tnc;
    Settings const& s = link.settings;
    if (choice == PathChoice::Choose) {
        link.path.to_use = s.unproto_path;
        float const percent = s.alternate_path_percent;
        // At 25 percent the threshold is 0.75, passed by about a quarter of the draws.
        // UseSavedPath then switches the TNC itself through a nested call, after which to_use
        // equals in_tnc and the block below is skipped. With no slot of that name, to_use stays
        // the configured path.
        if (percent != 0 && 1 - percent / 100 < link.Random()) UseSavedPath(link, s.alternate_path_name);
    }
    if (link.path.to_use != link.PathInTnc()) {
        // A TNC still sending the last frame would lose it with the path change.
        if (!common::Elapsed(link.Now(), link.path.last_transmission_s, PathSwitchQuiet_s)) {
            link.ui.CornerNote(ChangingDigiNote, LightBlue);
            for (int i = 0; i < MaxSwitchWaits && !common::Elapsed(link.Now(), link.path.last_transmission_s,
                                                                   PathSwitchQuiet_s);
                 ++i)
                tnc.Pause(0.1);
        }
        link.ui.CornerNote(" ", LightRed);
        tnc.SendRaw(std::string(1, CtrlC));
        tnc.TncWait(0.1);
        tnc.Send(link.path.unproto_command + link.path.to_use);
        tnc.TncWait(0.1);
        tnc.TncWait(0.005 * static_cast<double>(link.path.to_use.size()));
        tnc.Send("conv");
        tnc.TncWait(0.1);
        // Recorded from what was sent, without asking the TNC; the next frame on the same path
        // then needs no commands.
        link.path.in_tnc = link.path.to_use;
        link.path.in_tnc_known = true;
        tnc.TncWait(0.1);
        tnc.FlushTnc();
    }
    if (!link.ui.TextScreen()) link.ui.RedrawStatusLine();
}

bool UseSavedPath(TncLink& link, std::string_view name) {
    bool found = false;
    std::string const wanted(name_of(name));
    if (wanted.size() < 2) return false;
    for (std::string const& slot : link.settings.saved_paths) {
        // The comparison is case-sensitive and the loop runs on after a match, so slots sharing a
        // name go through UsePath in turn and the last one remains.
        if (!slot_used(slot) || name_of(slot) != wanted) continue;
        std::string_view rest = slot.size() > 2 ? std::string_view(slot).substr(2) : std::string_view{};
        link.path.to_use = std::string(common::TrimRight(rest.substr(0, MaxPathLength)));
        // Switch keeps the to_use just set; Choose would overwrite it with the configured path and
        // could call back in here.
        UsePath(link, PathChoice::Switch);
        found = true;
    }
    return found;
}

// ---------------------------------------------------------------- saved paths

int SavePath(std::array<std::string, SavedPathSlots>& slots, std::string_view entry) {
    std::string const text(entry.substr(0, SavedPathWidth));
    int target = -1;
    for (int i = 0; i < SavedPathSlots && target < 0; ++i)
        if (slot_used(slots[i]) && name_of(slots[i]) == name_of(text)) target = i;
    if (target < 0)
        for (int i = 0; i < SavedPathSlots; ++i)
            if (!slot_used(slots[i])) target = i;
    if (target < 0) target = SavedPathSlots - 1;
    slots[target] = text;
    return target;
}

int DeletePath(std::array<std::string, SavedPathSlots>& slots, std::string_view name) {
    std::string const wanted(name_of(name));
    if (wanted.empty()) return 0;
    int emptied = 0;
    for (std::string& slot : slots)
        if (slot_used(slot) && name_of(slot) == wanted) {
            slot = "*";
            ++emptied;
        }
    return emptied;
}

void SavedPathMenu(TncLink& link) {
    TncUi& ui = link.ui;
    Settings& s = link.settings;
    std::string menu = "SELECT:  [Lst/Sav/Del/Alt],";
    for (int i = 0; i < SavedPathSlots; ++i) menu += (i ? ", " : " ") + std::string(name_of(s.saved_paths[i]));
    std::string const answer(common::Trim(ui.AskLine(menu)));
    // One-letter answers are commands. They cannot hide a saved path, because UseSavedPath refuses
    // a name under two characters.
    if (answer == "D") {
        DeletePath(s.saved_paths, common::Trim(ui.AskLine(" Delete which TWO letter path name?")));
        list_slots(link);
    } else if (answer == "S") {
        ui.LineNote(" Enter TWO letter path NAME followed by  VIA  and then DIGI LIST (with commas)", Yellow);
        std::string const entry = common::Upper(common::Trim(ui.AskLine("Path NAME, VIA and DIGIs? ")));
        if (entry.size() > 4) SavePath(s.saved_paths, entry);
        list_slots(link);
    } else if (answer == "L" || answer == "A") {
        list_slots(link);
        if (answer == "A") {
            std::string const name = common::Upper(common::Trim(ui.AskLine("Enter two character Alt path? ")));
            s.alternate_path_name = name.substr(0, 2);
            double const percent = common::ReadNumber(ui.AskLine("Enter PERCENTAGE of using Alternate path"));
            s.alternate_path_percent = static_cast<float>(std::clamp(percent, 0.0, 100.0));
        }
    } else if (!answer.empty()) {
        if (UseSavedPath(link, answer))
            s.unproto_path = link.PathInTnc();
        else
            ui.PromptNote(NoSavedPath);
    }
    ui.RedrawStatusLine();
}

// ---------------------------------------------------------------- warnings before a report

void PathWarnings(TncLink& link) {
    // Set before the text-screen test, so the time is noted in doze mode as well.
    link.path.report_sent_s = link.Now();
    TncUi& ui = link.ui;
    if (ui.TextScreen()) return;
    Settings const& s = link.settings;
    ui.CornerNote(SendingNote, Yellow);
    ui.Beep(13);
    link.tnc.Pause(0.2);
    std::string_view const path = s.unproto_path;
    bool const hf = IsOn(s.hf);
    // At most one warning is given, ECHO ahead of GATE on HF. GATE counts from index 9 on: in "
    // VIA GATE" it starts at 5 and passes, in " VIA RELAY,GATE" at 11 and is reported. On VHF with
    // dual_band set the limit is 22, so the second passes too.
    if (hf && contains(path, "ECHO")) {
        warning_box(link, EchoWarning);
    } else if (hf && found_beyond(path, "GATE", 9)) {
        ui.Beep(2);
        ui.PromptNote(HfGateNote);
    } else if (!hf && found_beyond(path, "GATE", s.dual_band != 0 ? 22 : 9)) {
        warning_box(link, GateWarning);
    }
}

}  // namespace station::tnc
