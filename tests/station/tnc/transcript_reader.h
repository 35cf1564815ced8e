#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace station::tnc::testing_support {

// One write to the TNC as the transcript shows it.
struct SentWrite {
    double at_s;
    std::string bytes;     // caret form: "^C", "conv^M"
};

// The writes to one port, as the transcript's port column names it. A change of DTR
// ("COM1:DTR") and a frame a KISS TNC sent ("COM1:kiss") are columns of their own, as
// is every other port, so none of them passes for a write to the TNC.
inline std::vector<SentWrite> ReadTranscript(std::filesystem::path const& path, std::string_view port = "COM1:") {
    std::vector<SentWrite> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto const a = line.find('\t');
        auto const b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        if (std::string_view(line).substr(a + 1, b - a - 1) != port) continue;
        out.push_back({std::stod(line.substr(0, a)), line.substr(b + 1)});
    }
    return out;
}

}  // namespace station::tnc::testing_support
