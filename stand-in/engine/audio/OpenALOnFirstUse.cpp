// The OpenAL functions the audio output calls, answered by OpenAL Soft loaded on first use.
//
// OpenAL Soft and the sound-server libraries it needs are mapped only when a sound first asks for
// a device, not at every start of the program. The program does not link libopenal: these
// definitions stand for it and forward to the library opened with dlopen. Without a loadable
// library no device opens (alcOpenDevice answers null), so sounds play on the silent sink, as on
// a machine without a sound device; the other functions are only reached through a device.
//
// A source that calls another OpenAL function adds it here (the link fails until it does).
#include <AL/al.h>
#include <AL/alc.h>

#include "platform/LibraryOnFirstUse.h"

namespace {

void* openal() {
    static void* const library = cocos2d::first_use::open("audio", "libopenal.so.1");
    return library;
}

}  // namespace

#define OPENAL_FUNCTION(name) FIRST_USE_FUNCTION(openal(), name)

extern "C" {

ALCdevice* alcOpenDevice(const ALCchar* name) {
    OPENAL_FUNCTION(alcOpenDevice);
    return real ? real(name) : nullptr;
}

ALCboolean alcCloseDevice(ALCdevice* device) {
    OPENAL_FUNCTION(alcCloseDevice);
    return real ? real(device) : ALC_FALSE;
}

ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes) {
    OPENAL_FUNCTION(alcCreateContext);
    return real ? real(device, attributes) : nullptr;
}

ALCboolean alcMakeContextCurrent(ALCcontext* context) {
    OPENAL_FUNCTION(alcMakeContextCurrent);
    return real ? real(context) : ALC_FALSE;
}

void alcDestroyContext(ALCcontext* context) {
    OPENAL_FUNCTION(alcDestroyContext);
    if (real) real(context);
}

ALenum alGetError(void) {
    OPENAL_FUNCTION(alGetError);
    return real ? real() : AL_INVALID_OPERATION;
}

ALboolean alIsExtensionPresent(const ALchar* name) {
    OPENAL_FUNCTION(alIsExtensionPresent);
    return real ? real(name) : AL_FALSE;
}

void alGenSources(ALsizei count, ALuint* sources) {
    OPENAL_FUNCTION(alGenSources);
    if (real) real(count, sources);
}

void alDeleteSources(ALsizei count, const ALuint* sources) {
    OPENAL_FUNCTION(alDeleteSources);
    if (real) real(count, sources);
}

void alSourcef(ALuint source, ALenum parameter, ALfloat value) {
    OPENAL_FUNCTION(alSourcef);
    if (real) real(source, parameter, value);
}

void alSource3f(ALuint source, ALenum parameter, ALfloat x, ALfloat y, ALfloat z) {
    OPENAL_FUNCTION(alSource3f);
    if (real) real(source, parameter, x, y, z);
}

void alSourcei(ALuint source, ALenum parameter, ALint value) {
    OPENAL_FUNCTION(alSourcei);
    if (real) real(source, parameter, value);
}

void alGetSourcef(ALuint source, ALenum parameter, ALfloat* value) {
    OPENAL_FUNCTION(alGetSourcef);
    if (real) real(source, parameter, value);
}

void alGetSourcei(ALuint source, ALenum parameter, ALint* value) {
    OPENAL_FUNCTION(alGetSourcei);
    if (real) real(source, parameter, value);
}

void alSourcePlay(ALuint source) {
    OPENAL_FUNCTION(alSourcePlay);
    if (real) real(source);
}

void alSourceStop(ALuint source) {
    OPENAL_FUNCTION(alSourceStop);
    if (real) real(source);
}

void alSourcePause(ALuint source) {
    OPENAL_FUNCTION(alSourcePause);
    if (real) real(source);
}

void alGenBuffers(ALsizei count, ALuint* buffers) {
    OPENAL_FUNCTION(alGenBuffers);
    if (real) real(count, buffers);
}

void alDeleteBuffers(ALsizei count, const ALuint* buffers) {
    OPENAL_FUNCTION(alDeleteBuffers);
    if (real) real(count, buffers);
}

void alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size,
                  ALsizei frequency) {
    OPENAL_FUNCTION(alBufferData);
    if (real) real(buffer, format, data, size, frequency);
}

}  // extern "C"

#undef OPENAL_FUNCTION
