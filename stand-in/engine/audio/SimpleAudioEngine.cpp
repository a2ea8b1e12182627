#include "audio/SimpleAudioEngine.h"

namespace CocosDenshion {

namespace {
SimpleAudioEngine* g_audio = nullptr;
}

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!g_audio) {
        g_audio = new SimpleAudioEngine();
    }
    return g_audio;
}

void SimpleAudioEngine::end() {
    delete g_audio;
    g_audio = nullptr;
}

void SimpleAudioEngine::playBackgroundMusic(const char* path, bool) {
    _musicPlaying = path != nullptr;
    _musicPaused = false;
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (_musicPlaying) {
        _musicPaused = true;
    }
}

void SimpleAudioEngine::resumeBackgroundMusic() { _musicPaused = false; }

}  // namespace CocosDenshion
