/*
 * Forwards background-music and sound-effect calls to the shared SimpleAudioEngine singleton,
 * passing a null path on as an empty string. The preload methods also record the path through
 * setFile and clear the loop flag through setLoop. The argument-free play methods then replay the
 * stored _filePath with the stored _loop flag. Because every call reaches the one engine, stopping
 * or pausing here affects all sounds the engine plays, not only this component's.
 */
#include "editor/components/ComAudio.h"

#include "audio/SimpleAudioEngine.h"
#include "editor/armature/ArmatureDatas.h"

using CocosDenshion::SimpleAudioEngine;

namespace cocostudio {

namespace {

// Maps a null path to an empty string so the engine never receives null.
const char* text(const char* filePath) { return filePath ? filePath : ""; }

SimpleAudioEngine* audio() { return SimpleAudioEngine::getInstance(); }

}  // namespace

ComAudio::ComAudio() { setName("CCComAudio"); }

ComAudio* ComAudio::create() { return make_autoreleased<ComAudio>(); }

// Runs when the component is removed: stops the music, releasing its data, and every effect on the
// shared engine.
void ComAudio::onRemove() {
    stopBackgroundMusic(true);
    stopAllEffects();
}

// Shuts down the shared engine itself, for every component, not just this one.
void ComAudio::end() { SimpleAudioEngine::end(); }

// After preloading, makes this path the component's file with looping off, so a later
// argument-free play call plays it once.
void ComAudio::preloadBackgroundMusic(const char* filePath) {
    audio()->preloadBackgroundMusic(text(filePath));
    setFile(filePath);
    setLoop(false);
}

void ComAudio::playBackgroundMusic(const char* filePath, bool loop) {
    audio()->playBackgroundMusic(text(filePath), loop);
}

void ComAudio::playBackgroundMusic(const char* filePath) { playBackgroundMusic(filePath, false); }

// Uses whatever file and loop flag were stored last, by a preload or by setFile and setLoop.
void ComAudio::playBackgroundMusic() { playBackgroundMusic(_filePath.c_str(), _loop); }

void ComAudio::stopBackgroundMusic(bool releaseData) { audio()->stopBackgroundMusic(releaseData); }

void ComAudio::stopBackgroundMusic() { stopBackgroundMusic(false); }

void ComAudio::pauseBackgroundMusic() { audio()->pauseBackgroundMusic(); }

void ComAudio::resumeBackgroundMusic() { audio()->resumeBackgroundMusic(); }

void ComAudio::rewindBackgroundMusic() { audio()->rewindBackgroundMusic(); }

bool ComAudio::willPlayBackgroundMusic() { return audio()->willPlayBackgroundMusic(); }

bool ComAudio::isBackgroundMusicPlaying() { return audio()->isBackgroundMusicPlaying(); }

float ComAudio::getBackgroundMusicVolume() { return audio()->getBackgroundMusicVolume(); }

void ComAudio::setBackgroundMusicVolume(float volume) { audio()->setBackgroundMusicVolume(volume); }

float ComAudio::getEffectsVolume() { return audio()->getEffectsVolume(); }

void ComAudio::setEffectsVolume(float volume) { audio()->setEffectsVolume(volume); }

// Returns the engine's sound id, which pauseEffect, resumeEffect and stopEffect take.
unsigned int ComAudio::playEffect(const char* filePath, bool loop) {
    return audio()->playEffect(text(filePath), loop);
}

unsigned int ComAudio::playEffect(const char* filePath) { return playEffect(filePath, false); }

unsigned int ComAudio::playEffect() { return playEffect(_filePath.c_str(), _loop); }

void ComAudio::pauseEffect(unsigned int soundId) { audio()->pauseEffect(soundId); }

void ComAudio::pauseAllEffects() { audio()->pauseAllEffects(); }

void ComAudio::resumeEffect(unsigned int soundId) { audio()->resumeEffect(soundId); }

void ComAudio::resumeAllEffects() { audio()->resumeAllEffects(); }

void ComAudio::stopEffect(unsigned int soundId) { audio()->stopEffect(soundId); }

void ComAudio::stopAllEffects() { audio()->stopAllEffects(); }

void ComAudio::preloadEffect(const char* filePath) {
    audio()->preloadEffect(text(filePath));
    setFile(filePath);
    setLoop(false);
}

void ComAudio::unloadEffect(const char* filePath) { audio()->unloadEffect(text(filePath)); }

}  // namespace cocostudio
