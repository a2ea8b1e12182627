/*
 * Provides the two outputs the engine plays through. open() tries the default OpenAL device unless
 * HOST_NO_AUDIO is non-empty and does not start with '0'; it falls back to the silent sink when
 * the device or its context fails. The OpenAL output uploads each sound into its own buffer and
 * source and lets the device play it, so advance only polls whether the source stopped. The silent
 * sink instead counts time itself from the steps advance receives. In both, advance returns true
 * once a non-looping sound has reached its end.
 */
#include "audio/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/Log.h"

namespace cocos2d::experimental {

namespace {

// ---- the silent sink: sounds move on the engine's clock

class SilentVoice : public AudioVoice {
public:
    SilentVoice(std::shared_ptr<const PcmSound> sound, bool loop, float pitch)
        : _duration(sound->duration()), _loop(loop), _pitch(pitch) {}

    void setPaused(bool paused) override { _paused = paused; }
    // The sink makes no sound, so the volume has nothing to act on.
    void setVolume(float) override {}
    void setLoop(bool loop) override { _loop = loop; }
    void setTime(double seconds) override { _time = seconds; }
    double time() const override { return _time; }

    bool advance(double seconds) override {
        // A paused voice, or a zero, negative or NaN step, leaves the time unchanged.
        if (_paused || !(seconds > 0)) return false;
        _time += seconds * _pitch;
        // Example: with a duration of 2, a pitch of 1.5 and a time of 1.8, a 0.2 step gives 2.1. A
        // looping voice wraps that to 0.1 and goes on; otherwise the time stops at 2 and the end
        // is reported.
        if (_time < _duration) return false;
        // The duration test keeps fmod off a zero-length sound, which ends at once even when
        // looping.
        if (_loop && _duration > 0) {
            _time = std::fmod(_time, _duration);
            return false;
        }
        _time = _duration;
        return true;
    }

private:
    double _duration;
    bool _loop;
    double _pitch;
    bool _paused = false;
    double _time = 0;
};

class SilentOutput : public AudioOutput {
public:
    std::unique_ptr<AudioVoice> start(std::shared_ptr<const PcmSound> sound, bool loop, float,
                                      float pitch, float) override {
        return std::make_unique<SilentVoice>(std::move(sound), loop, pitch);
    }
    bool audible() const override { return false; }
};

// ---- OpenAL: one buffer and one source per sound

// AL_SOURCE_SPATIALIZE_SOFT of the AL_SOFT_source_spatialize extension.
constexpr ALenum kSourceSpatialize = 0x1214;

class OpenALVoice : public AudioVoice {
public:
    OpenALVoice(ALuint buffer, ALuint source) : _buffer(buffer), _source(source) {}
    // The source is stopped and deleted before the buffer, since OpenAL does not delete a buffer
    // that is still attached to a source.
    ~OpenALVoice() override {
        alSourceStop(_source);
        alDeleteSources(1, &_source);
        alDeleteBuffers(1, &_buffer);
    }

    void setPaused(bool paused) override {
        _paused = paused;
        // Resuming calls alSourcePlay, which continues a paused source from where it stopped.
        if (paused)
            alSourcePause(_source);
        else
            alSourcePlay(_source);
    }
    void setVolume(float volume) override { alSourcef(_source, AL_GAIN, volume); }
    void setLoop(bool loop) override { alSourcei(_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }
    void setTime(double seconds) override {
        alSourcef(_source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
    }
    double time() const override {
        ALfloat seconds = 0;
        alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    // OpenAL plays the source in real time, so the step goes unused. A source that has played to
    // its end without looping reports AL_STOPPED, and a paused voice never reports an end.
    bool advance(double) override {
        if (_paused) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        return state == AL_STOPPED;
    }

private:
    ALuint _buffer;
    ALuint _source;
    bool _paused = false;
};

class OpenALOutput : public AudioOutput {
public:
    OpenALOutput(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {}
    ~OpenALOutput() override {
        // The context stops being current before it is destroyed, and the device is closed last.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }

    std::unique_ptr<AudioVoice> start(std::shared_ptr<const PcmSound> sound, bool loop,
                                      float volume, float pitch, float pan) override {
        // Clears any pending error so the checks below see only this call's errors; the check
        // after alGenSources also catches a failed alBufferData.
        alGetError();
        ALuint buffer = 0, source = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        // Any channel count other than 2 is uploaded as mono.
        const ALenum format = sound->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buffer, format, sound->samples.data(),
                     static_cast<ALsizei>(sound->samples.size() * sizeof(int16_t)),
                     sound->sampleRate);
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return nullptr;
        }
        auto voice = std::make_unique<OpenALVoice>(buffer, source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        voice->setLoop(loop);
        voice->setVolume(volume);
        alSourcef(source, AL_PITCH, pitch);
        // Panned on a half circle of radius 1 around the listener (the same distance, so the
        // same loudness, for every pan): -1 hard left, 0 ahead, 1 hard right. A stereo sound is
        // placed only where OpenAL can spatialize it.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // Example: pan 0.6 gives (0.6, 0, -0.8). play2d keeps pan within [-1, 1], so the square
        // root is never of a negative number.
        alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
        if (pan != 0.0f && sound->channels == 2 &&
            alIsExtensionPresent("AL_SOFT_source_spatialize"))
            alSourcei(source, kSourceSpatialize, AL_TRUE);
        alSourcePlay(source);
        return voice;
    }
    bool audible() const override { return true; }

private:
    ALCdevice* _device;
    ALCcontext* _context;
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open() {
    const char* off = std::getenv("HOST_NO_AUDIO");
    // An unset value, an empty one or one starting with '0' means try the device; for example "1"
    // forces the silent sink.
    if (!(off && *off && *off != '0')) {
        if (ALCdevice* device = alcOpenDevice(nullptr)) {
            ALCcontext* context = alcCreateContext(device, nullptr);
            if (context && alcMakeContextCurrent(context)) {
                return std::make_unique<OpenALOutput>(device, context);
            }
            // A device whose context fails is closed before the fallback.
            if (context) alcDestroyContext(context);
            alcCloseDevice(device);
        }
        log("AudioEngine: no sound device opens; sounds play silently on the engine's clock");
    }
    return std::make_unique<SilentOutput>();
}

}  // namespace cocos2d::experimental
