#include "platform/font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/errors.h"

namespace platform {

namespace {

// No console font comes near this; a bigger file is not a font.
constexpr size_t MaxFontBytes = 1 << 20;
constexpr int MaxGlyphHeight = 32;

// The PC character set as Unicode, so that a font in any order can be looked up.
// Code 0 shows blank, as on the PC.
constexpr char16_t Cp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Look-alikes tried when a font lacks the exact character; Latin fonts often carry
// only one of each pair.
struct LookAlike {
    char16_t wanted, instead;
};
constexpr LookAlike LookAlikes[] = {
    {0x03B1, 0x0061}, {0x00DF, 0x03B2}, {0x03B5, 0x0065}, {0x00B5, 0x03BC},
    {0x03A9, 0x2126}, {0x2219, 0x00B7}, {0x00B7, 0x2219}, {0x00A0, 0x0020},
    {0x2022, 0x00B7}, {0x25A0, 0x25AE}, {0x2261, 0x003D}, {0x25BA, 0x25B6},
    {0x25C4, 0x25C0}, {0x2593, 0x2592},
};

[[noreturn]] void fail(std::string const& path, std::string const& reason) {
    throw StartError("font: cannot read " + path + ": " + reason);
}

// gzread reads plain files as they are, so one reader serves both kinds.
std::vector<uint8_t> read_whole(std::string const& path) {
    errno = 0;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) fail(path, errno ? std::strerror(errno) : "cannot open");
    std::vector<uint8_t> data;
    uint8_t chunk[8192];
    for (;;) {
        int got = gzread(file, chunk, sizeof chunk);
        if (got < 0) {
            int code = 0;
            std::string reason = gzerror(file, &code);
            if (code == Z_ERRNO) reason = std::strerror(errno);
            gzclose(file);
            fail(path, reason);
        }
        if (got == 0) break;
        data.insert(data.end(), chunk, chunk + got);
        if (data.size() > MaxFontBytes) {
            gzclose(file);
            fail(path, "not a console font (too large)");
        }
    }
    gzclose(file);
    return data;
}

uint32_t le32(std::vector<uint8_t> const& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

// One font file taken apart: glyph rows (first byte of each row only, as our cells
// are 8 pixels wide) and which glyph shows which Unicode character.
struct Parsed {
    int height = 0;
    size_t count = 0;
    size_t bytes_per_row = 1;
    size_t glyph_bytes = 0;
    size_t glyph_offset = 0;
    bool has_table = false;
    std::unordered_map<char32_t, size_t> glyph_of;
};

void note(Parsed& p, char32_t code, size_t glyph) { p.glyph_of.try_emplace(code, glyph); }

// PSF1: 4-byte header, 256 or 512 glyphs of 8 x charsize, then optionally per glyph
// a list of UCS-2 values ended by 0xFFFF; 0xFFFE starts multi-character sequences,
// which we skip.
void parse_psf1(std::vector<uint8_t> const& d, Parsed& p, std::string const& path) {
    uint8_t mode = d[2];
    p.height = d[3];
    p.count = (mode & 0x01) ? 512 : 256;
    p.glyph_bytes = size_t(p.height);
    p.glyph_offset = 4;
    p.has_table = (mode & 0x06) != 0;
    size_t at = p.glyph_offset + p.count * p.glyph_bytes;
    if (p.height < 1 || p.height > MaxGlyphHeight) fail(path, "unsupported glyph height");
    if (d.size() < at) fail(path, "truncated font");
    if (!p.has_table) return;
    for (size_t glyph = 0; glyph < p.count && at + 1 < d.size(); ++glyph) {
        bool in_sequence = false;
        while (at + 1 < d.size()) {
            char16_t u = char16_t(d[at] | d[at + 1] << 8);
            at += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) in_sequence = true;
            else if (!in_sequence) note(p, u, glyph);
        }
    }
}

// Decodes one UTF-8 character at d[at], advancing at; returns 0xFFFFFFFF when broken.
char32_t utf8_next(std::vector<uint8_t> const& d, size_t end, size_t& at) {
    uint8_t lead = d[at++];
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFFFFFF;
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if (at >= end || (d[at] & 0xC0) != 0x80) return 0xFFFFFFFF;
        code = code << 6 | (d[at++] & 0x3F);
    }
    return code;
}

// PSF2: 32-byte header with sizes, glyphs, then optionally per glyph UTF-8 texts
// ended by 0xFF; 0xFE starts multi-character sequences, which we skip.
void parse_psf2(std::vector<uint8_t> const& d, Parsed& p, std::string const& path) {
    if (d.size() < 32) fail(path, "truncated font");
    uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
    uint32_t charsize = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
    if (height < 1 || height > MaxGlyphHeight || width < 1 || width > 64)
        fail(path, "unsupported glyph size");
    p.height = int(height);
    p.bytes_per_row = (width + 7) / 8;
    if (charsize < p.bytes_per_row * height || count < 1 || count > 65536)
        fail(path, "damaged font header");
    p.count = count;
    p.glyph_bytes = charsize;
    p.glyph_offset = header;
    p.has_table = (flags & 1) != 0;
    size_t at = size_t(header) + size_t(count) * charsize;
    if (header < 32 || d.size() < at) fail(path, "truncated font");
    if (!p.has_table) return;
    for (size_t glyph = 0; glyph < p.count && at < d.size(); ++glyph) {
        bool in_sequence = false;
        while (at < d.size()) {
            if (d[at] == 0xFF) {
                ++at;
                break;
            }
            if (d[at] == 0xFE) {
                in_sequence = true;
                ++at;
                continue;
            }
            char32_t code = utf8_next(d, d.size(), at);
            if (!in_sequence && code != 0xFFFFFFFF) note(p, code, glyph);
        }
    }
}

}  // namespace

std::shared_ptr<Font const> Font::Load(std::string const& path) {
    std::vector<uint8_t> data = read_whole(path);
    Parsed p;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04)
        parse_psf1(data, p, path);
    else if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A && data[3] == 0x86)
        parse_psf2(data, p, path);
    else
        fail(path, "not a PSF console font");

    // Which glyph of the file shows each PC character; a font without a table is
    // taken to be in PC order already.
    auto glyph_for = [&](char16_t code) -> std::optional<size_t> {
        if (auto it = p.glyph_of.find(code); it != p.glyph_of.end()) return it->second;
        for (LookAlike const& l : LookAlikes)
            if (l.wanted == code)
                if (auto it = p.glyph_of.find(l.instead); it != p.glyph_of.end()) return it->second;
        return std::nullopt;
    };
    std::optional<size_t> question = p.has_table ? glyph_for(u'?') : std::optional<size_t>('?');

    auto font = std::make_shared<Font>();
    font->m_height = p.height;
    font->m_glyphs.assign(256 * size_t(p.height), 0);
    for (int ch = 0; ch < 256; ++ch) {
        std::optional<size_t> glyph = p.has_table ? glyph_for(Cp437[ch]) : std::optional<size_t>(ch);
        if (!glyph || *glyph >= p.count) glyph = question;
        if (!glyph || *glyph >= p.count) continue;   // leave it blank
        size_t from = p.glyph_offset + *glyph * p.glyph_bytes;
        for (int row = 0; row < p.height; ++row)
            font->m_glyphs[size_t(ch) * p.height + row] = data[from + row * p.bytes_per_row];
    }
    return font;
}

}  // namespace platform
