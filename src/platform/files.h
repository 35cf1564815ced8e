#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The station home directory stands for the DOS drive. DOS names ("\CFIG73c.VRN",
// "SYSTEM\RESTORE.TNC", "C:MAPS\x.MAP") resolve under it with backslashes as
// separators; each part matches an existing name regardless of case.
class Home {
public:
    // Throws StartError naming the directory when it is missing or unreadable.
    explicit Home(std::filesystem::path root);
    std::filesystem::path const& Root() const { return m_root; }
    // The host path for a DOS name. Path pieces that exist are matched case-insensitively;
    // the rest are kept as written. Never leaves the home (".." parts are dropped).
    std::filesystem::path Resolve(std::string_view dos_name) const;
    bool Exists(std::string_view dos_name) const;
    bool IsDirectory(std::string_view dos_name) const;
    // Names (file part only, as stored on disk) of files matching a DOS wildcard
    // pattern such as "MAPS\*.MAP" or "BK*.BK", case-insensitively, sorted.
    std::vector<std::string> List(std::string_view dos_pattern) const;

private:
    std::filesystem::path m_root;
};

// DOS wildcard match ("*" and "?", case-insensitive); exposed for tests.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Longest line a reader keeps; the rest of a longer line is skipped, as the classic
// run-time's strings could hold no more.
constexpr size_t MaxLineLength = 32767;

// Reads a text file line by line: CR LF, LF or CR end a line. Throws
// RunError{FileNotFound} naming the file when it cannot be opened.
class LineReader {
public:
    explicit LineReader(std::filesystem::path const& path);
    // The next line, or false at the end of the file.
    bool Next(std::string& line);
    // The next line; throws RunError{InputPastEnd} at the end of the file.
    std::string Line();
    bool AtEnd();

private:
    std::ifstream m_in;
    std::string m_path;
};

// Writes a text file with CR LF line ends. Throws RunError{DeviceIo} naming the file
// when it cannot be created or written.
class LineWriter {
public:
    explicit LineWriter(std::filesystem::path const& path);
    ~LineWriter();
    void Line(std::string_view text);
    void Close();   // flushes; throws on a write failure

private:
    std::ofstream m_out;
    std::string m_path;
};

// Writes a whole file so that a failure at any point (a full disk, a crash) leaves the
// old file as it was: the text goes to a temporary file beside it ("name~"), is
// flushed to the disk and renamed over the old one. Throws RunError{PathNotFound}
// when the directory is missing and RunError{DeviceIo} for any other failure, both
// naming the file; the temporary file does not stay behind.
void WriteFileAtomically(std::filesystem::path const& path, std::string_view text);

}  // namespace platform
