#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A bitmap font of 8-pixel-wide glyphs indexed by the PC character set (code page
// 437), read from a console font file (PSF1 or PSF2, gzip-compressed or plain).
class Font {
public:
    // Throws StartError naming the file when it cannot be read or is not a font.
    static std::shared_ptr<Font const> Load(std::string const& path);
    int Height() const { return m_height; }
    // Row bits of one glyph, most significant bit leftmost.
    uint8_t Row(unsigned char ch, int row) const { return m_glyphs[ch * m_height + row]; }
    // All Height() rows of one glyph, top first.
    uint8_t const* Glyph(unsigned char ch) const { return m_glyphs.data() + ch * m_height; }

private:
    int m_height = 0;
    std::vector<uint8_t> m_glyphs;   // 256 glyphs x height rows
};

// Where the fonts are looked for when no --font-dir is given.
constexpr char const* DefaultFontDir = "/usr/share/consolefonts";
constexpr char const* Font14Name = "Lat15-VGA14.psf.gz";
constexpr char const* Font8Name = "Lat15-VGA8.psf.gz";

}  // namespace platform
