#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>

#include "platform/errors.h"
#include "platform/sdl/sdl_speaker.h"

namespace platform::sdl {

namespace {

constexpr int AspectWidth = 640;    // the monitor shows every mode at 4:3
constexpr int AspectHeight = 480;
constexpr double FrameSeconds = 1.0 / 60;
// The BIOS keyboard buffer held 15 keys; more were dropped with a beep. Keys
// pile up the same way here while the program is busy.
constexpr size_t KeyBufferSize = 15;

// SDL stays initialised while anything of the window lives.
struct Session {
    Session() = default;
    Session(Session const&) = delete;
    Session& operator=(Session const&) = delete;
    ~Session() { SDL_Quit(); }
};

bool has_env(char const* name) {
    char const* value = std::getenv(name);
    return value && *value;
}

double seconds_now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The extended key for a navigation key, plain or with Ctrl; 0 for other keys.
int navigation_scan(SDL_Keycode sym, bool ctrl, bool num_lock) {
    struct Nav {
        SDL_Keycode sym, keypad;
        int plain, with_ctrl;
    };
    static constexpr Nav Navs[] = {
        {SDLK_UP, SDLK_KP_8, scan::Up, 141},          {SDLK_DOWN, SDLK_KP_2, scan::Down, 145},
        {SDLK_LEFT, SDLK_KP_4, scan::Left, scan::CtrlLeft}, {SDLK_RIGHT, SDLK_KP_6, scan::Right, scan::CtrlRight},
        {SDLK_HOME, SDLK_KP_7, scan::Home, scan::CtrlHome}, {SDLK_END, SDLK_KP_1, scan::End, scan::CtrlEnd},
        {SDLK_PAGEUP, SDLK_KP_9, scan::PgUp, scan::CtrlPgUp}, {SDLK_PAGEDOWN, SDLK_KP_3, scan::PgDn, scan::CtrlPgDn},
        {SDLK_INSERT, SDLK_KP_0, scan::Ins, 146},     {SDLK_DELETE, SDLK_KP_PERIOD, scan::Del, 147},
    };
    for (Nav const& n : Navs)
        if (sym == n.sym || (sym == n.keypad && !num_lock)) return ctrl ? n.with_ctrl : n.plain;
    return 0;
}

// What the window shares with its keyboard, mouse and backend.
class Window {
public:
    Window(HarnessOptions const& options, Screen const& screen) : m_screen(screen) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Without a window system SDL would fall back to drawing off screen, which
        // nobody sees; a chosen driver is the user's business.
        bool const chosen = has_env("SDL_VIDEODRIVER");
        if (!chosen && !has_env("DISPLAY") && !has_env("WAYLAND_DISPLAY"))
            Fail("DISPLAY is not set");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail(std::string("SDL: ") + SDL_GetError());
        m_session = std::make_shared<Session>();
        std::string const driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!chosen && (driver == "offscreen" || driver == "dummy")) Fail("SDL: only the " + driver + " video driver works");

        int scale = options.scale;
        if (scale <= 0) {
            // The largest whole scale that fits the desktop's usable area (without
            // panels and docks): a 1280 x 1024 desktop gets 1280 x 960.
            SDL_Rect usable{0, 0, AspectWidth, AspectHeight};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
                SDL_DisplayMode desktop{};
                if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) usable = {0, 0, desktop.w, desktop.h};
            }
            scale = std::max(1, std::min(usable.w / AspectWidth, usable.h / AspectHeight));
        }
        m_window = SDL_CreateWindow(options.program.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    AspectWidth * scale, AspectHeight * scale, SDL_WINDOW_RESIZABLE);
        if (!m_window) Fail(std::string("SDL: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(m_window, AspectWidth / 2, AspectHeight / 2);
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) Fail(std::string("SDL: ") + SDL_GetError());
        SDL_StartTextInput();
        Present();
    }

    ~Window() {
        if (m_sharp) SDL_DestroyTexture(m_sharp);
        if (m_texture) SDL_DestroyTexture(m_texture);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
    }

    std::shared_ptr<void> Keepalive() const { return m_session; }

    void Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Handle(event);
        double const now = seconds_now();
        bool const changed = m_screen.Generation() != m_shown_generation || m_screen.ShownPage() != m_shown_page;
        if ((changed || m_expose) && now - m_last_present >= FrameSeconds) Present();
    }

    bool CloseRequested() const { return m_close; }

    std::string TakeKey() {
        if (m_keys.empty()) return {};
        std::string key = std::move(m_keys.front());
        m_keys.pop_front();
        return key;
    }

    MouseState Mouse() const { return m_mouse; }

    void WarpMouse(int x, int y) {
        m_mouse.x = std::clamp(x, 0, Screen::Width - 1);
        m_mouse.y = std::clamp(y, 0, m_screen.Height() - 1);
        SDL_Rect const r = Destination();
        int const wx = r.x + (m_mouse.x * r.w + r.w / 2) / Screen::Width;
        int const wy = r.y + (m_mouse.y * r.h + r.h / 2) / m_screen.Height();
        SDL_WarpMouseInWindow(m_window, wx, wy);
    }

private:
    [[noreturn]] static void Fail(std::string const& why) {
        SDL_Quit();
        throw StartError("no display (" + why + "); run with --headless --run-for 60 --screenshot shot.png");
    }

    // The 4:3 picture as large as the window allows, at a whole multiple of its
    // width when it fits, centred with black bars.
    SDL_Rect Destination() const {
        int w = AspectWidth, h = AspectHeight;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        int const whole = std::min(w / AspectWidth, h / AspectHeight);
        int dw, dh;
        if (whole >= 1) {
            dw = AspectWidth * whole;
            dh = AspectHeight * whole;
        } else if (w * AspectHeight <= h * AspectWidth) {
            dw = w;
            dh = w * AspectHeight / AspectWidth;
        } else {
            dh = h;
            dw = h * AspectWidth / AspectHeight;
        }
        return {(w - dw) / 2, (h - dh) / 2, std::max(1, dw), std::max(1, dh)};
    }

    void Present() {
        int const height = m_screen.Height();
        if (!m_texture || m_texture_height != height) {
            if (m_texture) SDL_DestroyTexture(m_texture);
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          Screen::Width, height);
            m_texture_height = height;
        }
        if (m_texture) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) == 0) {
                uint8_t const* src = m_screen.Pixels(m_screen.ShownPage());
                for (int y = 0; y < height; ++y) {
                    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
                    for (int x = 0; x < Screen::Width; ++x) {
                        Rgb const c = Palette[src[y * Screen::Width + x] & 15];
                        row[x] = 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
                    }
                }
                SDL_UnlockTexture(m_texture);
            }
        }
        SDL_Rect const dest = Destination();
        SDL_Texture* const shown = Sharpened(dest, height);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        if (shown) SDL_RenderCopy(m_renderer, shown, nullptr, &dest);
        SDL_RenderPresent(m_renderer);
        m_shown_generation = m_screen.Generation();
        m_shown_page = m_screen.ShownPage();
        m_last_present = seconds_now();
        m_expose = false;
    }

    // The 350 rows do not stretch to the 4:3 picture by a whole factor. Scaled
    // straight, with nearest pixels some rows come out a pixel taller than others
    // and text looks uneven; filtered, everything blurs. So the page is first
    // enlarged by whole factors with nearest pixels to at least the picture's size,
    // then brought to it with linear filtering, which only softens the seams
    // between rows. Without render targets the page is shown directly.
    SDL_Texture* Sharpened(SDL_Rect const& dest, int height) {
        if (!m_texture) return nullptr;
        int const across = std::max(1, (dest.w + Screen::Width - 1) / Screen::Width);
        int const down = std::max(1, (dest.h + height - 1) / height);
        if (across * Screen::Width == dest.w && down * height == dest.h) return m_texture;
        int const w = across * Screen::Width, h = down * height;
        if (!m_sharp || m_sharp_w != w || m_sharp_h != h) {
            if (m_sharp) SDL_DestroyTexture(m_sharp);
            m_sharp = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            m_sharp_w = w;
            m_sharp_h = h;
            if (m_sharp) SDL_SetTextureScaleMode(m_sharp, SDL_ScaleModeLinear);
        }
        if (!m_sharp || SDL_SetRenderTarget(m_renderer, m_sharp) != 0) return m_texture;
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_SetRenderTarget(m_renderer, nullptr);
        return m_sharp;
    }

    void Push(std::string key) {
        if (m_keys.size() < KeyBufferSize) m_keys.push_back(std::move(key));
    }

    void Handle(SDL_Event const& e) {
        switch (e.type) {
        case SDL_QUIT: m_close = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_close = true;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                m_expose = true;
            break;
        case SDL_KEYDOWN: m_drop_text = Key(e.key.keysym); break;
        case SDL_TEXTINPUT:
            // Printable characters arrive as text, so that the keyboard layout is the
            // user's. Text that belongs to a key already taken as a command is dropped.
            if (!m_drop_text)
                for (char const* p = e.text.text; *p; ++p)
                    if (static_cast<unsigned char>(*p) >= 32 && static_cast<unsigned char>(*p) < 127) Push(std::string(1, *p));
            m_drop_text = false;
            break;
        case SDL_MOUSEMOTION: MouseAt(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int const bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                m_mouse.buttons |= bit;
            else
                m_mouse.buttons &= ~bit;
            MouseAt(e.button.x, e.button.y);
            break;
        }
        default: break;
        }
    }

    // Takes a key that is not plain text; returns true when it did.
    bool Key(SDL_Keysym const& k) {
        bool const ctrl = (k.mod & KMOD_CTRL) != 0;
        bool const alt = (k.mod & KMOD_LALT) != 0;   // AltGr types characters on many layouts
        bool const shift = (k.mod & KMOD_SHIFT) != 0;
        bool const num_lock = (k.mod & KMOD_NUM) != 0;
        SDL_Keycode const sym = k.sym;

        if (sym >= SDLK_F1 && sym <= SDLK_F10) {
            int const n = static_cast<int>(sym - SDLK_F1);
            int const base = alt ? scan::AltF1 : ctrl ? scan::CtrlF1 : shift ? scan::ShiftF1 : scan::F1;
            Push(ExtendedKey(base + n));
            return true;
        }
        if (sym == SDLK_F11 || sym == SDLK_F12) {
            Push(ExtendedKey(sym == SDLK_F11 ? 133 : 134));
            return true;
        }
        if (int const nav = navigation_scan(sym, ctrl, num_lock); nav != 0) {
            Push(ExtendedKey(nav));
            return true;
        }
        switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: Push("\r"); return true;
        case SDLK_ESCAPE: Push("\x1b"); return true;
        case SDLK_BACKSPACE: Push("\b"); return true;
        case SDLK_TAB: Push(shift ? ExtendedKey(15) : "\t"); return true;
        default: break;
        }
        if (alt && !ctrl) {
            if (sym >= SDLK_a && sym <= SDLK_z) {
                Push(ExtendedKey(scan::AltLetter(static_cast<char>('A' + (sym - SDLK_a)))));
                return true;
            }
            if (sym >= SDLK_1 && sym <= SDLK_9) {
                Push(ExtendedKey(scan::AltDigit1 + static_cast<int>(sym - SDLK_1)));
                return true;
            }
            if (sym == SDLK_0) {
                Push(ExtendedKey(scan::AltDigit1 + 9));
                return true;
            }
        }
        if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
            Push(std::string(1, static_cast<char>(sym - SDLK_a + 1)));
            return true;
        }
        return false;
    }

    void MouseAt(int wx, int wy) {
        // Window coordinates may be in points while the renderer counts pixels.
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
        int const px = ww > 0 ? wx * ow / ww : wx;
        int const py = wh > 0 ? wy * oh / wh : wy;
        SDL_Rect const r = Destination();
        m_mouse.x = std::clamp((px - r.x) * Screen::Width / r.w, 0, Screen::Width - 1);
        m_mouse.y = std::clamp((py - r.y) * m_screen.Height() / r.h, 0, m_screen.Height() - 1);
    }

    Screen const& m_screen;
    std::shared_ptr<struct Session> m_session;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_texture_height = 0;
    SDL_Texture* m_sharp = nullptr;          // the page enlarged by whole factors
    int m_sharp_w = 0, m_sharp_h = 0;
    uint64_t m_shown_generation = ~uint64_t{0};
    int m_shown_page = -1;
    double m_last_present = 0;
    bool m_expose = true;
    bool m_close = false;
    bool m_drop_text = false;
    std::deque<std::string> m_keys;
    MouseState m_mouse{0, 320, 175};
};

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(std::shared_ptr<Window> window) : m_window(std::move(window)) {}
    void Pump() override { m_window->Pump(); }
    bool CloseRequested() const override { return m_window->CloseRequested(); }

private:
    std::shared_ptr<Window> m_window;
};

// Every read lets the window present and collect its events first, so that any
// loop waiting for a key keeps the window alive.
class SdlKeyboard final : public Keyboard {
public:
    explicit SdlKeyboard(std::shared_ptr<Window> window) : m_window(std::move(window)) {}
    std::string Inkey() override {
        m_window->Pump();
        return m_window->TakeKey();
    }

private:
    std::shared_ptr<Window> m_window;
};

class SdlMouse final : public platform::Mouse {
public:
    explicit SdlMouse(std::shared_ptr<Window> window) : m_window(std::move(window)) {}
    bool Reset() override { return true; }
    MouseState State() override { return m_window->Mouse(); }
    void SetPosition(int x, int y) override { m_window->WarpMouse(x, y); }

private:
    std::shared_ptr<Window> m_window;
};

}  // namespace

WindowDevices OpenWindow(HarnessOptions const& options, Screen const& screen, Clock const&) {
    auto window = std::make_shared<Window>(options, screen);
    WindowDevices devices;
    devices.speaker = OpenSpeaker(window->Keepalive());
    devices.backend = std::make_unique<SdlBackend>(window);
    devices.keyboard = std::make_unique<SdlKeyboard>(window);
    devices.mouse = std::make_unique<SdlMouse>(window);
    return devices;
}

}  // namespace platform::sdl
