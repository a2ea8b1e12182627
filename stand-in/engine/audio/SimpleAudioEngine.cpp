/*
 * Keeps the simple engine's state on top of the audio engine's ids: one music id with its path and
 * volume, and a map from each effect id to its clamped gain. Each call on effects first prunes
 * that map through liveEffects, so the effect functions reach only ids this object started as
 * effects. An effect's volume is always the effects volume times its gain.
 */
#include "audio/SimpleAudioEngine.h"

#include "audio/AudioEngine.h"

namespace CocosDenshion {

using cocos2d::experimental::AudioEngine;

namespace {

// Clamps to [0, 1]: 1.5 gives 1, -0.2 gives 0, and NaN fails both comparisons and gives 0.
float unitVolume(float volume) { return volume > 1.0f ? 1.0f : (volume >= 0.0f ? volume : 0.0f); }

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    // Never freed: scripts keep the object's box for as long as they like.
    static SimpleAudioEngine* const instance = new SimpleAudioEngine();
    return instance;
}

// Resets the one instance rather than deleting it, so a later getInstance hands back the same
// object with default volumes.
void SimpleAudioEngine::end() {
    SimpleAudioEngine* audio = getInstance();
    audio->stopBackgroundMusic();
    audio->stopAllEffects();
    audio->_musicPath.clear();
    audio->_musicVolume = 1.0f;
    audio->_effectsVolume = 1.0f;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) {
    if (filePath) AudioEngine::preload(filePath);
}

// The previous music is stopped before its id is overwritten; otherwise it would keep playing with
// no id left to stop it.
void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    if (!filePath) return;
    AudioEngine::stop(_musicId);
    _musicPath = filePath;
    _musicId = AudioEngine::play2d(_musicPath, loop, _musicVolume);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    AudioEngine::stop(_musicId);
    _musicId = AudioEngine::INVALID_AUDIO_ID;
    if (releaseData && !_musicPath.empty()) AudioEngine::uncache(_musicPath);
}

void SimpleAudioEngine::pauseBackgroundMusic() { AudioEngine::pause(_musicId); }

void SimpleAudioEngine::resumeBackgroundMusic() { AudioEngine::resume(_musicId); }

void SimpleAudioEngine::rewindBackgroundMusic() { AudioEngine::setCurrentTime(_musicId, 0.0f); }

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    return AudioEngine::getState(_musicId) == AudioEngine::AudioState::PLAYING;
}

bool SimpleAudioEngine::isBackgroundMusicPaused() const {
    return AudioEngine::getState(_musicId) == AudioEngine::AudioState::PAUSED;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = unitVolume(volume);
    AudioEngine::setVolume(_musicId, _musicVolume);
}

// Erases entries the audio engine reports in the ERROR state, then returns the map so callers
// iterate only what remains.
std::map<int, float>& SimpleAudioEngine::liveEffects() {
    for (auto it = _effects.begin(); it != _effects.end();) {
        if (AudioEngine::getState(it->first) == AudioEngine::AudioState::ERROR)
            it = _effects.erase(it);
        else
            ++it;
    }
    return _effects;
}

bool SimpleAudioEngine::isEffect(unsigned int soundId) {
    return liveEffects().count(static_cast<int>(soundId)) != 0;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = unitVolume(volume);
    // With the effects volume at 0.5, an effect played at gain 0.8 is set to 0.4.
    for (const auto& [id, gain] : liveEffects()) AudioEngine::setVolume(id, _effectsVolume * gain);
}

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan,
                                           float gain) {
    if (!filePath) return static_cast<unsigned int>(AudioEngine::INVALID_AUDIO_ID);
    // The clamped gain is the one stored, so later setEffectsVolume calls multiply by a value in
    // [0, 1].
    gain = unitVolume(gain);
    const int id = AudioEngine::play2d(filePath, loop, _effectsVolume * gain, nullptr, pitch, pan);
    if (id != AudioEngine::INVALID_AUDIO_ID) liveEffects()[id] = gain;
    // A refused play (-1) converts to the largest unsigned value; isEffect turns it back into -1,
    // which is never a key.
    return static_cast<unsigned int>(id);
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId) {
    if (isEffect(soundId)) AudioEngine::pause(static_cast<int>(soundId));
}

void SimpleAudioEngine::pauseAllEffects() {
    for (const auto& entry : liveEffects()) AudioEngine::pause(entry.first);
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId) {
    if (isEffect(soundId)) AudioEngine::resume(static_cast<int>(soundId));
}

void SimpleAudioEngine::resumeAllEffects() {
    for (const auto& entry : liveEffects()) AudioEngine::resume(entry.first);
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) {
    if (isEffect(soundId)) AudioEngine::stop(static_cast<int>(soundId));
}

void SimpleAudioEngine::stopAllEffects() {
    for (const auto& entry : liveEffects()) AudioEngine::stop(entry.first);
    // Stopping does not touch the map, so it is emptied here.
    _effects.clear();
}

void SimpleAudioEngine::preloadEffect(const char* filePath) {
    if (filePath) AudioEngine::preload(filePath);
}

void SimpleAudioEngine::unloadEffect(const char* filePath) {
    if (filePath) AudioEngine::uncache(filePath);
}

}  // namespace CocosDenshion
