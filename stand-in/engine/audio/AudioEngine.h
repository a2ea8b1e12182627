#pragma once
// The audio engine of static functions: each sound played gets an audio id, by which scripts
// pause, resume, stop, seek, loop and time it. Files are decoded once (AudioDecoder) and kept until
// uncached; sounds go to a sound device or to a silent sink on the engine's clock (AudioOutput).
// The director's scheduler moves the sounds on every frame by the frame's real time (its time
// scale aside): a sound that plays to its end (and does not loop) is done, its id is forgotten
// and its finish callback is called once, with the id and the path it was played with. Stopping
// or uncaching a sound calls no callback.
//
// Profiles limit the sounds played under them: at most `maxInstances` at once (0: no limit) and
// not two started within `minDelay` seconds (of real time on a sound device, of the frames' time on
// the silent sink). The engine's profiles (the default one and one per
// name a sound was played under) live as long as the program.

#include <functional>
#include <string>

namespace cocos2d::experimental {

class AudioProfile {
public:
    std::string name;
    unsigned int maxInstances = 0;
    double minDelay = 0.0;
};

class AudioEngine {
public:
    enum class AudioState { ERROR = -1, INITIALZING, PLAYING, PAUSED };

    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr float TIME_UNKNOWN = -1.0f;
    // The most sounds playing at once that setMaxAudioInstance accepts.
    static constexpr int kMaxAudioInstances = 32;

    // Starts the engine (its output and its frame hook); true once it runs.
    static bool lazyInit();
    // Stops every sound, drops the decoded files and shuts the output down.
    static void end();

    // Plays a file; the new sound's id, or INVALID_AUDIO_ID when the file is missing or does not
    // decode, or a limit refuses it. The volume is clamped to [0, 1]. Pitch and pan are the
    // simple audio engine's: a pitch that is not above 0 plays at 1, a pan is clamped to [-1, 1].
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr, float pitch = 1.0f, float pan = 0.0f);

    static void setLoop(int audioID, bool loop);
    static bool isLoop(int audioID);
    static void setVolume(int audioID, float volume);
    static float getVolume(int audioID);
    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    static void stop(int audioID);
    static void stopAll();
    // Moves a sound to a time within it; false for an unknown id or a time outside the sound.
    static bool setCurrentTime(int audioID, float sec);
    static float getCurrentTime(int audioID);
    // The sound's length in seconds; TIME_UNKNOWN for an unknown id.
    static float getDuration(int audioID);
    static AudioState getState(int audioID);
    // The callback called when the sound plays to its end (replacing one set before).
    static void setFinishCallback(int audioID,
                                  const std::function<void(int, const std::string&)>& callback);

    static int getMaxAudioInstance();
    // Accepts 1 to kMaxAudioInstances.
    static bool setMaxAudioInstance(int maxInstances);

    // Decodes a file ahead of its first play; false when it is missing or does not decode.
    static bool preload(const std::string& filePath);
    // Stops the sounds of a file and drops its decoded data; a sound is the file's when both
    // names find the same full path.
    static void uncache(const std::string& filePath);
    static void uncacheAll();

    // The profile a sound plays under, or the profile of that name; null when there is none.
    static AudioProfile* getProfile(int audioID);
    static AudioProfile* getProfile(const std::string& profileName);
    static AudioProfile* getDefaultProfile();

    // The most sounds playing at once.
    static unsigned int _maxInstances;
};

}  // namespace cocos2d::experimental
