#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "station/settings/settings.h"
#include "station/tnc/tnc.h"

namespace platform {
class Clock;
class Home;
}  // namespace platform

namespace station::tnc {

// ---------------------------------------------------------------- what the dialogues show

// The screen, prompts and sounds that the TNC dialogues use. The defaults show
// nothing and answer nothing, so a link works without a screen; the program hands
// in one over its console.
class TncUi {
public:
    virtual ~TncUi() = default;
    virtual void CornerNote(std::string_view, uint8_t) {}    // row 1, column 60
    virtual void TopNote(std::string_view, uint8_t) {}       // row 1, column 17
    virtual void LineNote(std::string_view, uint8_t) {}      // the row above the bottom
    virtual void PromptNote(std::string_view) {}             // a text in the yellow prompt box
    // The yellow-boxed prompt; the answer in upper case.
    virtual std::string AskLine(std::string_view) { return {}; }
    // An answer read at a place of the screen, as typed.
    virtual std::string ReadAnswer(int, int) { return {}; }
    virtual void Print(int, int, std::string_view, uint8_t = 15, uint8_t = 0) {}
    virtual void Box(int, int, int, int, uint8_t) {}           // rows, columns, colour
    virtual void FilledBox(int, int, int, int, uint8_t) {}
    virtual void ClearRow(int) {}
    virtual void ClearScreen() {}
    virtual void SetScreenName(std::string_view) {}
    virtual int BottomRow() const { return 25; }
    virtual bool TextScreen() const { return false; }       // doze mode: no notices or sounds
    virtual void Beep(int) {}
    virtual void RedrawStatusLine() {}
    // A command file that could not be read, for the error handler's notice.
    virtual void FileFailure(std::string_view, platform::RunError const&) {}
};

// ---------------------------------------------------------------- the link to the TNC

// What the unproto destination follows beyond the settings.
struct TncModes {
    std::string own_grid;           // six characters, for Space and meteor-scatter mode
    std::string first_addressee;    // meteor scatter: addressee of the first queued message
};

// What the TNC was last told about unconnected frames.
struct PathState {
    std::string unproto_command{"UN VORN"};
    // The path last sent with the unproto command. Before the first initialization
    // the TNC is taken to hold the configured path.
    std::string in_tnc;
    bool in_tnc_known = false;
    std::string to_use;             // the path chosen for the next frame
    float last_transmission_s = -1000;
    // When the last report frame went out, for the digipeat watch; none before the first.
    std::optional<float> report_sent_s;
};

// The TNC channel with what the path and initialization dialogues need around it.
struct TncLink {
    TncLink(TncChannel& channel, Settings& settings, platform::Clock& clock, TncUi& ui);

    float Now() const;
    float Random();                 // [0, 1)
    TncModes Modes() const { return modes ? modes() : TncModes{}; }
    // The path the TNC holds, taking the configured one before any was sent.
    std::string const& PathInTnc();

    TncChannel& tnc;
    Settings& settings;
    platform::Clock& clock;
    TncUi& ui;
    platform::Home const* home = nullptr;     // for the command files
    StationRecord* own_record = nullptr;      // station table entry 0
    std::function<TncModes()> modes;
    std::function<float()> random;            // default: a fixed-seed generator
    PathState path;

private:
    uint32_t m_seed = 20240514;
};

// ---------------------------------------------------------------- paths

constexpr int SavedPathSlots = 12;
constexpr size_t SavedPathWidth = 64;
// The longest path kept from the TNC or the configuration: eight digipeaters and more.
constexpr size_t MaxPathLength = 64;
constexpr char CtrlC = 3;

constexpr std::string_view CurrentPathNote = " Current digipeater path is";
constexpr std::string_view NewPathQuestion = "Enter a new path, or NONE? ";
constexpr std::string_view ChangingDigiNote = "Pause, changing DIGI ";
constexpr std::string_view NoSavedPath = "NO Digipath saved under that name.  Use OPS-DIGI-S to save a Digipath.";
constexpr std::string_view BadPathAnswer = " The TNC's UNPROTO answer was no path: the path is now empty ";
constexpr std::string_view SendingNote = " Sending to TNC ";

// Reading the TNC's answer to "UN": the text from the blank before "VIA" on, when
// "VIA" stands where a destination of a few characters puts it. An answer whose path
// holds control characters or is longer than a path can be counts as no path.
struct PathAnswer {
    std::string path;
    bool garbage = false;           // a "VIA" was there, but what followed was no path
};
PathAnswer PathFromAnswer(std::string_view line);

// Asks the TNC for its unproto setting; the current path becomes what it reports.
void ReadPath(TncLink& link);
// The U command: shows the path, asks for a new one and takes what the TNC then reports.
void ChangePath(TncLink& link);

enum class PathChoice {
    Switch = 0,                     // switch the TNC to the path to use
    Choose = 1,                     // current or alternate path first
};
// Before a report, message or ping frame: puts the path to use into the TNC.
void UsePath(TncLink& link, PathChoice choice);
// Switches to the saved path whose name is the first two characters of name; the
// last matching slot wins. False when no slot has that name.
bool UseSavedPath(TncLink& link, std::string_view name);

// The saved slots themselves. An entry is "NE VIA RELAY,WIDE"; it goes into the slot
// with its name, else the last empty one, else slot 12. Returns the slot (0-based).
int SavePath(std::array<std::string, SavedPathSlots>& slots, std::string_view entry);
// Empties every slot with the name; the number emptied.
int DeletePath(std::array<std::string, SavedPathSlots>& slots, std::string_view name);
// The OPERATIONS D menu: list, save, delete, alternate path, or use a saved path.
void SavedPathMenu(TncLink& link);

// Before a report frame: notes the time and warns of an ECHO or GATE path. The frame
// goes out anyway.
void PathWarnings(TncLink& link);

}  // namespace station::tnc
