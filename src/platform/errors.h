#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The run-time error numbers the station's error handler decides on. Platform and
// file code map their failures onto these and throw; nothing else throws.
enum class ErrorNumber : int {
    IllegalFunction = 5,    // a refused screen mode, row count or page
    SyntaxError = 2,
    OutOfMemory = 7,
    BadFileNumber = 52,
    FileNotFound = 53,
    DeviceIo = 57,
    InputPastEnd = 62,
    BadFileName = 64,
    CommBufferOverflow = 69,
    PathNotFound = 76,
};

class RunError : public std::runtime_error {
public:
    explicit RunError(ErrorNumber number, std::string const& what = {})
        : std::runtime_error(what.empty() ? "run-time error " + std::to_string(static_cast<int>(number)) : what),
          m_number(number) {}
    ErrorNumber Number() const { return m_number; }

private:
    ErrorNumber m_number;
};

// A problem with how the program was started (a bad option, a missing file named on
// the command line, an unreadable font): reported in one line, exit code 2.
class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Outside text quoted in a message (a script token, a configuration line, a file
// name): control characters in caret form (ESC as ^[), bytes above 126 as \xNN, and
// cut with "..." after max_chars, so that no message can drive the terminal or run on.
constexpr size_t MessageQuoteLimit = 200;
constexpr size_t MessageLineLimit = 400;       // a whole message line, quotes and all
std::string ForMessage(std::string_view text, size_t max_chars = MessageQuoteLimit);

}  // namespace platform
