#pragma once
// The simple audio engine: one background music track and short sound effects, played through the
// audio engine (experimental::AudioEngine). Volumes are clamped to [0, 1]; an effect plays at the
// effects volume times its gain, its pitch (speed: 2 plays in half the time) and pan (-1 left to
// 1 right). Effect ids are the audio engine's ids; the functions on effects leave the music
// alone. The engine object lives as long as the
// program (scripts may hold it); end() stops everything and resets it for the next getInstance.

#include <map>
#include <string>

namespace CocosDenshion {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Stops the music and the effects and resets the volumes.
    static void end();

    void preloadBackgroundMusic(const char* filePath);
    // Replaces the music playing, if any.
    void playBackgroundMusic(const char* filePath, bool loop = false);
    // Stops the music; with releaseData its decoded file is dropped too.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Moves the music back to its start.
    void rewindBackgroundMusic();
    // Whether another program holds the sound output (none does here).
    bool willPlayBackgroundMusic() { return false; }
    bool isBackgroundMusicPlaying() const;
    bool isBackgroundMusicPaused() const;
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);

    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);
    // The effect's id; the audio engine's refusal (-1) as an unsigned number.
    unsigned int playEffect(const char* filePath, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f);
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    void preloadEffect(const char* filePath);
    // Stops the effects (and music) of the file and drops its decoded data.
    void unloadEffect(const char* filePath);

private:
    SimpleAudioEngine() = default;
    // The effects still playing or paused, with their gains; finished ones are dropped.
    std::map<int, float>& liveEffects();
    bool isEffect(unsigned int soundId);

    int _musicId = -1;
    std::string _musicPath;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::map<int, float> _effects;
};

}  // namespace CocosDenshion
