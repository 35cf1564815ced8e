/*
 * Maps DOS-style names onto a host directory and reads and writes files with DOS text conventions.
 * Home splits a name into parts and walks them down from its root, looking up each directory entry
 * without regard to case; listing resolves the directory the same way and then filters its entries
 * by wildcard. The line classes and the whole-file writer take host paths, such as those Resolve
 * returns. Their failures become RunError, while a bad home directory is a StartError.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/errors.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Folds ASCII letters only and ignores the locale, so bytes above 127 compare exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The parts of a DOS name below the drive root: the drive letter goes, "\" and "/"
// separate, and "." and ".." vanish so that no name reaches outside the home.
std::vector<std::string_view> dos_parts(std::string_view name) {
    // "C:MAPS\x.MAP" and "MAPS\x.MAP" give the same parts, because the drive letter chooses
    // nothing.
    if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        name.remove_prefix(2);
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The bound includes size() so that an empty name or a trailing separator ends in one empty
    // part, which is then dropped. After the last part start becomes size() + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        std::string_view const part = name.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// The entry of dir whose name equals part regardless of case: the exact spelling
// first, else the first such name in sorted order so that the choice is stable.
std::optional<std::string> find_entry(fs::path const& dir, std::string_view part) {
    std::error_code ec;
    // The exact spelling wins even when other entries differ from it only in case, and it saves
    // reading the directory.
    if (fs::exists(dir / fs::path(std::string(part)), ec) && !ec) return std::string(part);
    std::optional<std::string> best;
    fs::directory_iterator it(dir, ec);
    if (ec) return std::nullopt;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string const name = it->path().filename().string();
        // Directory order is unspecified, so the smallest name in byte order is kept: of "Map" and
        // "MAP", "MAP" wins.
        if (same_letters(name, part) && (!best || name < *best)) best = name;
    }
    return best;
}

// DOS reads "NAME." as NAME without an extension.
std::string_view without_trailing_dot(std::string_view part) {
    // The dot must be the only one: "NAME." becomes "NAME", but "A.B." stays as it is.
    if (part.size() > 1 && part.back() == '.' && part.find('.') == part.size() - 1) part.remove_suffix(1);
    return part;
}

// "?" takes exactly one character, "*" any number including none. For "A*C" against "ABCC", "*"
// first covers "B" and C matches, but one C is left over; the match goes back to the "*", lets it
// cover "BC" and then succeeds.
bool glob(std::string_view p, std::string_view n) {
    // Iterative match with one backtrack point for the last "*".
    size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || lower(p[pi]) == lower(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            // The last "*" swallows one more character and the pattern after it is tried again.
            // Earlier stars need no second try.
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Left-over stars match nothing and were skipped; any other remaining pattern character means
    // the name was too short.
    return pi == p.size();
}

}  // namespace

// ---------------------------------------------------------------- Home

Home::Home(fs::path root) : m_root(std::move(root)) {
    std::error_code ec;
    std::string const shown = m_root.string();
    if (!fs::exists(m_root, ec)) throw StartError("home directory \"" + shown + "\" not found");
    if (!fs::is_directory(m_root, ec)) throw StartError("home \"" + shown + "\" is not a directory");
    // Opening an iterator is the actual test for read permission; the two checks above can pass
    // without it.
    fs::directory_iterator probe(m_root, ec);
    if (ec) throw StartError("home directory \"" + shown + "\" cannot be read: " + ec.message());
}

fs::path Home::Resolve(std::string_view dos_name) const {
    fs::path path = m_root;
    bool matching = true;   // once a part is missing, the rest cannot exist either
    for (std::string_view part : dos_parts(dos_name)) {
        if (matching) {
            std::optional<std::string> found = find_entry(path, part);
            // The spelling with the dot is tried first, so a host file really called "NAME." can
            // still be reached.
            if (!found && without_trailing_dot(part) != part) found = find_entry(path, without_trailing_dot(part));
            if (found) {
                path /= *found;
                continue;
            }
            matching = false;
        }
        // A missing part keeps the caller's spelling, so a path for a file yet to be created comes
        // out as it was asked for.
        path /= fs::path(std::string(part));
    }
    return path;
}

bool Home::Exists(std::string_view dos_name) const {
    std::error_code ec;
    return fs::exists(Resolve(dos_name), ec) && !ec;
}

bool Home::IsDirectory(std::string_view dos_name) const {
    std::error_code ec;
    return fs::is_directory(Resolve(dos_name), ec) && !ec;
}

std::vector<std::string> Home::List(std::string_view dos_pattern) const {
    size_t cut = dos_pattern.size();
    while (cut > 0 && !is_separator(dos_pattern[cut - 1]) && !(cut == 2 && dos_pattern[1] == ':')) --cut;
    // The cut falls just after the last separator or the drive colon: "MAPS\*.MAP" gives "MAPS\"
    // and "*.MAP", and "C:*.BK" gives "C:" and "*.BK".
    std::string_view const dir_part = dos_pattern.substr(0, cut);
    std::string_view file_part = dos_pattern.substr(cut);
    if (file_part.empty()) file_part = "*";

    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(Resolve(dir_part), ec);
    // A directory that is missing or cannot be read gives an empty list, not an error.
    if (ec) return names;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        std::string name = it->path().filename().string();
        if (WildcardMatch(file_part, name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](std::string const& a, std::string const& b) {
        bool const a_first = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                          [](char x, char y) { return lower(x) < lower(y); });
        bool const b_first = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                          [](char x, char y) { return lower(x) < lower(y); });
        // Names equal but for case fall back to byte order, which keeps the result independent of
        // the order in which the directory delivers them.
        return a_first || (!b_first && a < b);
    });
    return names;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // DOS habits: "*.*" is every file, and a pattern ending in "." asks for names
    // without an extension.
    if (pattern == "*.*") return true;
    // "BK*." accepts "BK1" and refuses "BK1.OLD". The length test leaves a lone "." to be matched
    // literally.
    if (pattern.size() > 1 && pattern.back() == '.') {
        if (name.find('.') != std::string_view::npos) return false;
        pattern.remove_suffix(1);
    }
    return glob(pattern, name);
}

// ---------------------------------------------------------------- LineReader

namespace {
constexpr int CtrlZ = 26;   // DOS end-of-file mark in text files
}

LineReader::LineReader(fs::path const& path) : m_in(path, std::ios::binary), m_path(path.string()) {
    std::error_code ec;
    // Opening a directory for reading can succeed on some hosts, so it is refused explicitly.
    if (!m_in.is_open() || fs::is_directory(path, ec)) throw RunError(ErrorNumber::FileNotFound, m_path);
}

bool LineReader::AtEnd() {
    auto* buf = m_in.rdbuf();
    // Peeks without consuming, so a Ctrl-Z stays in place and every later call reports the end
    // again. Bytes arrive as 0 to 255, which keeps 0xFF distinct from end of file.
    int const c = buf->sgetc();
    return c == std::char_traits<char>::eof() || c == CtrlZ;
}

bool LineReader::Next(std::string& line) {
    line.clear();
    if (AtEnd()) return false;
    auto* buf = m_in.rdbuf();
    constexpr int Eof = std::char_traits<char>::eof();
    for (;;) {
        int const c = buf->sgetc();
        // Text before the end without a line end still counts as a line: "A", CR, LF, "B" yields
        // "A", then "B", then false.
        if (c == Eof || c == CtrlZ) break;
        buf->sbumpc();
        if (c == '\n') break;
        if (c == '\r') {
            // The LF of a CR LF pair is taken here, or it would show up as an empty line on the
            // next call.
            if (buf->sgetc() == '\n') buf->sbumpc();
            break;
        }
        if (line.size() < MaxLineLength) line.push_back(static_cast<char>(c));
    }
    return true;
}

std::string LineReader::Line() {
    std::string line;
    if (!Next(line)) throw RunError(ErrorNumber::InputPastEnd, m_path);
    return line;
}

// ---------------------------------------------------------------- LineWriter

LineWriter::LineWriter(fs::path const& path) : m_out(path, std::ios::binary | std::ios::trunc), m_path(path.string()) {
    if (!m_out.is_open()) throw RunError(ErrorNumber::DeviceIo, m_path);
}

LineWriter::~LineWriter() {
    // Closes without reporting; a caller who must know that the data got out calls Close() first.
    if (m_out.is_open()) m_out.close();
}

void LineWriter::Line(std::string_view text) {
    if (!m_out.is_open()) throw RunError(ErrorNumber::DeviceIo, m_path);
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
    m_out.write("\r\n", 2);
    // The stream buffers, so a full disk may show up only at a later line or in Close().
    if (!m_out) throw RunError(ErrorNumber::DeviceIo, m_path);
}

void LineWriter::Close() {
    if (!m_out.is_open()) return;
    m_out.flush();
    bool const ok = static_cast<bool>(m_out);
    m_out.close();
    if (!ok || m_out.fail()) throw RunError(ErrorNumber::DeviceIo, m_path);
}

// ---------------------------------------------------------------- whole files

void WriteFileAtomically(fs::path const& path, std::string_view text) {
    std::string const name = path.string();
    std::error_code ec;
    // The temporary file must share the target's directory, because rename replaces a file in one
    // step only within one file system.
    fs::path const dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) throw RunError(ErrorNumber::PathNotFound, name);
    fs::path temp = path;
    temp += "~";
    int const fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw RunError(ErrorNumber::DeviceIo, name);
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t const n = ::write(fd, text.data() + done, text.size() - done);
        // write may be interrupted or take only part of the text. An interruption is retried, a
        // short count moves done forward, and zero counts as failure so that the loop cannot spin.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The data reaches the disk before the rename, so the final name never points at text still
    // unwritten after a crash.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even after an
    // earlier failure.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        fs::remove(temp, ec);
        throw RunError(ErrorNumber::DeviceIo, name);
    }
}

}  // namespace platform
