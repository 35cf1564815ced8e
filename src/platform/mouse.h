#pragma once

namespace platform {

struct MouseState {
    int buttons = 0;   // bit 0 left, bit 1 right
    int x = 0;         // screen pixels, 0..639
    int y = 0;         // screen pixels, 0..height-1
};

class Mouse {
public:
    virtual ~Mouse() = default;
    virtual bool Reset() = 0;                 // true when a mouse is present
    virtual MouseState State() = 0;
    virtual void SetPosition(int x, int y) = 0;
};

// No mouse at all: the headless backend and tests that do not need one.
class NoMouse final : public Mouse {
public:
    bool Reset() override { return false; }
    MouseState State() override { return {}; }
    void SetPosition(int, int) override {}
};

// A mouse a test or a window backend moves.
class FakeMouse final : public Mouse {
public:
    bool Reset() override { return true; }
    MouseState State() override { return m_state; }
    void SetPosition(int x, int y) override { m_state.x = x; m_state.y = y; }
    void Set(MouseState state) { m_state = state; }

private:
    MouseState m_state{0, 320, 175};
};

}  // namespace platform
