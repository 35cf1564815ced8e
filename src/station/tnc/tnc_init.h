#pragma once

#include <string>
#include <string_view>

#include "station/settings/settings.h"
#include "station/tnc/paths.h"

namespace station::tnc {

// ---------------------------------------------------------------- command files

constexpr std::string_view InitAeaFile = "SYSTEM\\initAEA.tnc";
constexpr std::string_view InitTaprFile = "SYSTEM\\initTAPR.tnc";
constexpr std::string_view RestoreFile = "SYSTEM\\RESTORE.TNC";

// TNC types of the configuration.
constexpr int AeaTnc = -1;
constexpr int PicoTnc = 9;
constexpr int DualKam = 1;
constexpr int DualAea = 2;

// A line of a command file longer than a TNC takes, or holding anything but
// printable characters, is not sent; nor is anything past this many lines.
constexpr size_t MaxCommandLine = 128;
constexpr int MaxCommandLines = 256;

struct FileSend {
    bool opened = false;
    int sent = 0;
    int refused = 0;                // lines that were not TNC text
    bool cut = false;               // the file went on past MaxCommandLines
};
// Sends every line of a command file but comments ("*" first), empty lines included,
// each with a TncWait of 0.02 s; the first skip_first lines are read and dropped.
FileSend SendCommandFile(TncLink& link, std::string_view dos_name, int skip_first = 0);
bool IsCommandText(std::string_view line);

// ---------------------------------------------------------------- initialization

constexpr std::string_view InitializingNote = " * Initializing TNC *";

// The destination command for unconnected frames, without its path.
std::string UnprotoCommand(Settings const& settings, TncModes const& modes);
std::string_view InitFileOf(Settings const& settings);

// Puts the TNC into monitor and converse mode with the unproto destination, the call,
// the band's settings and the alias; the TNC is left in converse mode.
void InitTnc(TncLink& link);

// ---------------------------------------------------------------- restore at quit

constexpr std::string_view BeaconEnabled =
    "VORN has enabled your TNC BEACON (with your position) every 20 mins (B E 120)";
constexpr std::string_view BeaconQuestion =
    "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ";
constexpr int BeaconAnswerColumn = 74;

// The "B E" value from the answer: empty is 120, which a KAM counts in other units.
std::string BeaconEvery(std::string_view answer, Settings const& settings);

// Gives the TNC back to the user: its own beacon, the restore file, line feeds.
void RestoreTnc(TncLink& link);

}  // namespace station::tnc
