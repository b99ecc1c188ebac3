#include "pc/display/window/speaker.h"

#include <vector>

namespace pc {
namespace {

constexpr int kToneHz = 800;
constexpr int kToneMs = 250;
constexpr Sint16 kLevel = 6000;

}  // namespace

Speaker::Speaker() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device_ == 0) return;
    rate_ = got.freq;
    SDL_PauseAudioDevice(device_, 0);
}

Speaker::~Speaker() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void Speaker::Beep() {
    if (device_ == 0) return;
    const int samples = rate_ * kToneMs / 1000;
    std::vector<Sint16> tone(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        tone[i] = (static_cast<long>(i) * kToneHz * 2 / rate_) % 2 == 0 ? kLevel : -kLevel;
    SDL_QueueAudio(device_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
}

void Speaker::Drain() {
    if (device_ == 0) return;
    for (int waited = 0; waited < 1000 && SDL_GetQueuedAudioSize(device_) > 0; waited += 10)
        SDL_Delay(10);
}

}  // namespace pc
