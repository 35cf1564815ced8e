#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace station::tnc::testing_support {

// One write to the TNC as the transcript shows it.
struct SentWrite {
    double at_s;
    std::string bytes;     // caret form: "^C", "conv^M"
};

inline std::vector<SentWrite> ReadTranscript(std::filesystem::path const& path) {
    std::vector<SentWrite> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto const a = line.find('\t');
        auto const b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        out.push_back({std::stod(line.substr(0, a)), line.substr(b + 1)});
    }
    return out;
}

}  // namespace station::tnc::testing_support
