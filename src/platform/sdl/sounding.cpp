/*
 * Carries each change to SDL_mixer in two steps. `update` merges it into what already waits;
 * `endFade` then halts, frees and starts, either straight away or once the output has faded out.
 * The newest aim replaces the last, while halts, effects and freed sounds pile up until `endFade`
 * spends them, so changes that arrive during a fade are carried out together.
 */
#include "platform/sdl/sounding.h"

#include <cmath>
#include <utility>

namespace kingfall::sdl {
namespace {

constexpr int anyChannel = -1;

int mixerVolume(double volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

bool anythingPlays() {
  return Mix_Playing(anyChannel) > 0 || Mix_PlayingMusic() != 0;
}

// With no channel free, `Mix_GroupAvailable` gives -1, and the effect that started longest ago
// loses its channel.
void playChunk(Mix_Chunk* chunk) {
  const int free = Mix_GroupAvailable(anyChannel);
  Mix_PlayChannel(free >= 0 ? free : Mix_GroupOldest(anyChannel), chunk, 0);
}

}  // namespace

void Sounding::update(SoundDevice& device, const Aim& aim, Change change) {
  aim_ = aim;
  waiting_.halt = waiting_.halt || change.halt;
  waiting_.reopened = waiting_.reopened || change.reopened;
  for (LoadedEffect& effect : change.effects) waiting_.effects.push_back(std::move(effect));
  for (auto& freed : change.freed) waiting_.freed.push_back(std::move(freed));
  const Output now = device.output();
  if (now == Output::stopping) return;  // the fade's end carries it out
  if (now != Output::muted && stopsAnything()) {
    device.setOutput(Output::stopping);
  } else {
    device.setOutput(endFade(now));
  }
}

// The start time counts too: the same music with a new `musicSince` is stopped and begun again.
bool Sounding::keepsMusic() const {
  return Mix_PlayingMusic() != 0 && aim_.musicOn && playing_ == aim_.music &&
         playingSince_ == aim_.musicSince;
}

bool Sounding::stopsAnything() const {
  if (aim_.volume == 0) return anythingPlays();
  if (waiting_.halt && Mix_Playing(anyChannel) > 0) return true;
  return Mix_PlayingMusic() != 0 && !keepsMusic();
}

Output Sounding::endFade(Output now) {
  if (std::exchange(waiting_.halt, false)) Mix_HaltChannel(anyChannel);
  if (!keepsMusic()) {
    Mix_HaltMusic();
    playing_.reset();
    playingSince_.reset();
  }
  // Let go after the halts, since this may drop the last hold on something that sounded until
  // then.
  waiting_.freed.clear();
  // Sounds that play on come back smoothly from a fade.
  const bool goesOn = anythingPlays();
  // The master volume of the mixer leaves the music alone.
  Mix_MasterVolume(mixerVolume(aim_.volume));
  Mix_VolumeMusic(mixerVolume(aim_.volume));
  const auto time = Clock::now();
  // Started after `goesOn` is taken, so that a new effect by itself brings no fade in to blunt its
  // start.
  for (const LoadedEffect& effect : std::exchange(waiting_.effects, {})) {
    if (time - effect.asked <= Mixer::latestEffect) playChunk(effect.chunk.get());
  }
  startMusic();
  // Reset only now, since `startMusic` reads it to choose between a fresh start and seeking.
  waiting_.reopened = false;
  if (aim_.volume == 0) return Output::muted;
  if (now == Output::stopping || now == Output::muted) {
    return goesOn ? Output::fadingIn : Output::playing;
  }
  return now;
}

void Sounding::startMusic() {
  if (!aim_.musicOn || !aim_.music || keepsMusic()) return;
  playing_ = aim_.music;
  playingSince_ = aim_.musicSince;
  const auto elapsed = Clock::now() - aim_.musicSince;
  if (!waiting_.reopened && elapsed < Mixer::latestEffect) {
    Mix_FadeInMusic(playing_.get(), -1, static_cast<int>(inMilliseconds(aim_.fadeIn)));
    return;
  }
  // As though it had played on unheard, as it does at a master volume of 0.
  const double length = Mix_MusicDuration(playing_.get());
  // Looped music wraps: 70 seconds into a 30-second piece goes on at 10. With 500 ms gone of a
  // 2000 ms fade, 1500 remain.
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const double fadeLeft = inMilliseconds(aim_.fadeIn - std::chrono::duration_cast<Time>(elapsed));
  // SDL_mixer seeks in a wav file to whole seconds only, so it goes on from the nearest.
  Mix_FadeInMusicPos(playing_.get(), -1, static_cast<int>(std::max(0.0, fadeLeft)),
                     length > 0 ? std::round(std::fmod(seconds, length)) : 0);
}

void Sounding::clear() {
  Mix_HaltChannel(anyChannel);
  Mix_HaltMusic();
  aim_ = {};
  waiting_ = {};
  playing_.reset();
  playingSince_.reset();
}

}  // namespace kingfall::sdl
