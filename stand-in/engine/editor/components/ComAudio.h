#pragma once
// The audio component: music and sound effects played through the simple audio engine, with a
// file and a loop flag of its own that the calls without a file play (playBackgroundMusic() and
// playEffect()). Preloading a file makes it the component's file and clears its loop flag. The
// engine is shared: every audio component drives the one music track and the same effects.
// Removed from its node, the component stops the music (releasing its data) and all effects.

#include <string>

#include "2d/Component.h"

namespace cocostudio {

class ComAudio : public cocos2d::Component {
public:
    ComAudio();
    static ComAudio* create();
    static cocos2d::Ref* createInstance() { return create(); }
    void onRemove() override;

    // Stops all sound and resets the audio engine (volumes back to 1).
    void end();

    void preloadBackgroundMusic(const char* filePath);
    void playBackgroundMusic(const char* filePath, bool loop);
    void playBackgroundMusic(const char* filePath);
    void playBackgroundMusic();
    void stopBackgroundMusic(bool releaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);

    float getEffectsVolume();
    void setEffectsVolume(float volume);
    // The effect's id, or the engine's refusal (-1 as an unsigned number).
    unsigned int playEffect(const char* filePath, bool loop);
    unsigned int playEffect(const char* filePath);
    unsigned int playEffect();
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    void preloadEffect(const char* filePath);
    void unloadEffect(const char* filePath);

    void setFile(const char* filePath) { _filePath = filePath ? filePath : ""; }
    const char* getFile() const { return _filePath.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }

private:
    std::string _filePath;
    bool _loop = false;
};

}  // namespace cocostudio
