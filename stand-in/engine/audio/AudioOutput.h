#pragma once
// Where the audio engine's sounds go. With a sound device that OpenAL opens, each sound plays on
// an OpenAL source and its position and end are the source's. Without one (or with HOST_NO_AUDIO
// set), a silent sink plays each sound on the engine's clock: the time the engine hands it each
// frame moves the sound on, and a sound ends when that time reaches its length.

#include <memory>

#include "audio/AudioDecoder.h"

namespace cocos2d::experimental {

// One playing sound.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    virtual void setPaused(bool paused) = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setLoop(bool loop) = 0;
    // Moves to a time within the sound (seconds from its start).
    virtual void setTime(double seconds) = 0;
    virtual double time() const = 0;
    // Moves the voice on by `seconds` of the engine's clock; true once it has played to its end
    // (a looping voice starts over and never ends).
    virtual bool advance(double seconds) = 0;
};

class AudioOutput {
public:
    // OpenAL on the default device when one opens, else the silent sink.
    static std::unique_ptr<AudioOutput> open();
    virtual ~AudioOutput() = default;
    // Starts a sound; null when the output cannot play it. Pitch (> 0) scales its speed (2 plays
    // it an octave up in half the time); pan, from -1 (left) to 1 (right), places it.
    virtual std::unique_ptr<AudioVoice> start(std::shared_ptr<const PcmSound> sound, bool loop,
                                              float volume, float pitch = 1.0f,
                                              float pan = 0.0f) = 0;
    // True when sounds reach a device.
    virtual bool audible() const = 0;
};

}  // namespace cocos2d::experimental
