#pragma once

namespace CocosDenshion {

// The simple audio engine: music and effects. Headless here: it records what it is asked.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Shuts the engine down; the next getInstance makes a fresh one.
    static void end();

    void playBackgroundMusic(const char* path, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return _musicPlaying && !_musicPaused; }
    bool isBackgroundMusicPaused() const { return _musicPaused; }

private:
    SimpleAudioEngine() = default;
    bool _musicPlaying = false;
    bool _musicPaused = false;
};

}  // namespace CocosDenshion
