#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace formats {

// ---------------------------------------------------------------- line sources

// Where the readers take their lines from: a file, or text in memory (tests, fuzzing,
// benchmarks). Both cut lines the same way: CR LF, LF or CR end a line, a Ctrl-Z ends
// the text, and a line longer than platform::MaxLineLength keeps only its start.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line, or false at the end.
    virtual bool Next(std::string& line) = 0;
};

class FileLines final : public LineSource {
public:
    // Throws RunError{FileNotFound} when the file cannot be opened.
    explicit FileLines(std::filesystem::path const& path) : m_reader(path) {}
    bool Next(std::string& line) override { return m_reader.Next(line); }

private:
    platform::LineReader m_reader;
};

class TextLines final : public LineSource {
public:
    explicit TextLines(std::string_view text) : m_text(text) {}
    bool Next(std::string& line) override;

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// ---------------------------------------------------------------- line sinks

class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Line(std::string_view text) = 0;
};

class FileSink final : public LineSink {
public:
    // Throws RunError{DeviceIo} when the file cannot be created.
    explicit FileSink(std::filesystem::path const& path) : m_writer(path) {}
    void Line(std::string_view text) override { m_writer.Line(text); }
    void Close() { m_writer.Close(); }

private:
    platform::LineWriter m_writer;
};

// Collects the lines with CR LF ends, as a file would hold them.
class TextSink final : public LineSink {
public:
    void Line(std::string_view text) override {
        m_text += text;
        m_text += "\r\n";
    }
    std::string const& Text() const { return m_text; }

private:
    std::string m_text;
};

// ---------------------------------------------------------------- items of a line

// The items of the classic INPUT statement, one line at a time. A missing or
// unreadable item reads as 0 or as an empty text.

// A number item: leading blanks skipped; it ends at a blank, a comma or the line's
// end; blanks after it and one comma are consumed.
double TakeNumber(std::string_view& rest);
// A text item: leading blanks skipped; it ends at a comma (consumed) or the line's end.
std::string_view TakeText(std::string_view& rest);
// A number kept in a 16-bit integer: rounded half to even as the run-time did, and
// held at the integer's limits instead of overflowing.
int16_t ToInt16(double value);

}  // namespace formats
