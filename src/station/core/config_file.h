#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "station/settings/settings.h"
#include "station/table/clock_texts.h"

namespace station::core {

// ---------------------------------------------------------------- command line

struct CommandLine {
    std::string extension = "VRN";   // of the configuration file
    bool load_backup = false;        // "/B"
};
// The switches left over by the harness, taken in upper case: "/XXX" chooses the
// configuration file's extension (its first three characters), "/B" the backup load.
CommandLine ParseCommandLine(std::vector<std::string> const& args);

// "\CFIG73c." and the extension padded with blanks and cut to three characters, as
// the SAVE dialogue builds it.
std::string ConfigName(std::string_view extension);
// The SAVE dialogue's answer made into an extension: empty means "VRN", a leading "/"
// goes, upper case.
std::string ExtensionFromAnswer(std::string_view answer);
// The host path of a configuration name; trailing blanks of a short extension are not
// part of a file name here.
std::string ConfigDosName(std::string_view config_name);

// ---------------------------------------------------------------- reading and writing

// Classic item-wise input over the lines of a file: a comma or the end of a line ends
// an item, quotes around a text are removed, leading blanks are skipped, a number is
// read leniently. Reading past the last line throws RunError{InputPastEnd}.
class ItemReader {
public:
    explicit ItemReader(std::function<bool(std::string&)> next_line) : m_next(std::move(next_line)) {}
    std::string Text();
    double Number();
    int Integer();                   // out-of-range values read as 0
    // The rest of the current line, or the next line when the last item ended one.
    std::string WholeLine();

    // Lines taken so far; the first line that held what no setting can be read from
    // (control characters, a number that is none), or 0, and why.
    int LinesTaken() const { return m_lines_taken; }
    int FirstUnreadable() const { return m_unreadable_line; }
    std::string const& Why() const { return m_why; }

private:
    bool Take(std::string& line);
    void NeedLine();
    std::string RawItem();
    void Unreadable(std::string why);

    std::function<bool(std::string&)> m_next;
    std::string m_line;
    size_t m_pos = 0;
    bool m_have_line = false;
    int m_lines_taken = 0;
    int m_unreadable_line = 0;
    std::string m_why;
};

// The first line of a configuration file that could not be read, and why; line 0 when
// every line was read.
struct ConfigTrouble {
    int line = 0;
    std::string why;
};

// Reads the file over the settings already in place. Throws RunError{FileNotFound} when
// it cannot be opened; a file that ends early keeps the remaining settings and then
// throws RunError{InputPastEnd}, after the rules below have been applied either way.
// stamp_time (DDHHMM) goes into columns 11-16 of the own record.
// trouble, when given, says which line could not be read, also when it throws.
void ReadConfig(std::filesystem::path const& path, Settings& settings, std::string_view stamp_time,
                ConfigTrouble* trouble = nullptr);
// The same from a line source (tests and fuzzing).
void ReadConfigLines(std::function<bool(std::string&)> next_line, Settings& settings, std::string_view stamp_time,
                     ConfigTrouble* trouble = nullptr);
// Writes the whole file as SAVE does. Throws RunError{DeviceIo} on a write failure.
void WriteConfig(std::filesystem::path const& path, Settings const& settings);
std::vector<std::string> ConfigLines(Settings const& settings);

// Each input is on exactly when its device is configured.
void ApplyInputRule(Settings& settings);

// ---------------------------------------------------------------- clock texts

// The stamp time DDHHMM and the stamps built from it are the tables' own, so every
// writer of records stamps alike.
using table::MakeClockTexts;

}  // namespace station::core
