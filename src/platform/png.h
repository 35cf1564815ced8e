#pragma once

#include <string>

namespace platform {

class Screen;

// Writes the shown page in palette colours; throws StartError naming the file on failure.
void WritePng(Screen const& screen, std::string const& path);
// Reads a PNG back as palette indices (nearest palette colour), for golden-image tests.
// Returns false when the file cannot be read.
bool ReadPngIndices(std::string const& path, int& width, int& height, std::string& indices);

}  // namespace platform
