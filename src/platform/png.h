#pragma once

#include <string>

namespace platform {

class Screen;

// Writes the shown page in palette colours; throws StartError naming the file on failure.
void WritePng(Screen const& screen, std::string const& path);
// Reads a PNG back as palette indices (nearest palette colour), for golden-image tests:
// one byte 0..15 per pixel, row by row, comparable with Screen::Pixels. Returns false
// when the file cannot be read or is not a PNG.
bool ReadPngIndices(std::string const& path, int& width, int& height, std::string& indices);

}  // namespace platform
