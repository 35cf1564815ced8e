#include "platform/sdl/sdl_speaker.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace platform::sdl {

namespace {

constexpr int SampleRate = 44100;
constexpr int16_t Amplitude = 4000;
// The speaker's timer cannot make tones outside this range; SOUND with such a
// frequency only lets its duration pass, which programs use for pauses.
constexpr double LowestHz = 37;
constexpr double HighestHz = 32767;
// Tones beyond this much queued sound are cut or dropped, so a program that never
// waits for its sounds cannot build up minutes of backlog.
constexpr double MaxQueuedSeconds = 5;

class SdlSpeaker final : public Speaker {
public:
    SdlSpeaker(SDL_AudioDeviceID device, std::shared_ptr<void> session)
        : m_device(device), m_session(std::move(session)) {
        SDL_PauseAudioDevice(m_device, 0);
    }
    ~SdlSpeaker() override {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Sound(double freq_hz, double duration_ticks) override {
        if (!(duration_ticks > 0) || !std::isfinite(freq_hz)) return;
        double const queued = SDL_GetQueuedAudioSize(m_device) / (sizeof(int16_t) * double(SampleRate));
        double const seconds = std::min(duration_ticks / TicksPerSecond, MaxQueuedSeconds - queued);
        if (seconds <= 0) return;
        size_t const count = static_cast<size_t>(seconds * SampleRate);
        m_samples.assign(count, 0);
        if (freq_hz >= LowestHz && freq_hz <= HighestHz) {
            // A square wave whose phase runs on from the previous tone, so that
            // back-to-back tones join without a click.
            double const step = freq_hz / SampleRate;
            for (int16_t& s : m_samples) {
                s = m_phase < 0.5 ? Amplitude : static_cast<int16_t>(-Amplitude);
                m_phase += step;
                m_phase -= std::floor(m_phase);
            }
        }
        SDL_QueueAudio(m_device, m_samples.data(), static_cast<Uint32>(m_samples.size() * sizeof(int16_t)));
    }

private:
    SDL_AudioDeviceID m_device;
    std::shared_ptr<void> m_session;
    std::vector<int16_t> m_samples;
    double m_phase = 0;
};

// Whether any sound can be there at all. Probing for a device on a machine without
// one fills the terminal with the sound library's complaints.
bool sound_possible() {
    auto set = [](char const* name) {
        char const* value = std::getenv(name);
        return value && *value;
    };
    if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return true;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && (std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", ec) ||
                                   std::filesystem::exists(std::filesystem::path(runtime) / "pipewire-0", ec));
}

}  // namespace

std::unique_ptr<Speaker> OpenSpeaker(std::shared_ptr<void> session) {
    if (!sound_possible()) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec want{};
    want.freq = SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID const device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlSpeaker>(device, std::move(session));
}

}  // namespace platform::sdl
