/*
 * Keeps the engine's state behind the static AudioEngine functions. One AudioEngineImpl, created
 * by lazyInit and deleted by end, owns the output, the playing sounds keyed by id and the cache of
 * decoded files keyed by full path. play2d checks the engine-wide and per-profile limits, decodes
 * through the cache and starts a voice; only then does it take an id and hook the frame update.
 * Each frame, update advances every playing voice and forgets the ones that ended before calling
 * their finish callbacks. Profiles live in a function-static store outside the engine, so profile
 * pointers and the sounds' helper pointers survive end().
 */
#include "audio/AudioEngine.h"

#include <chrono>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/AudioDecoder.h"
#include "audio/AudioOutput.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"

namespace cocos2d::experimental {

// Starts at kMaxAudioInstances (32). setMaxAudioInstance lowers or restores it, and play2d refuses
// a sound once the engine's map holds this many.
unsigned int AudioEngine::_maxInstances = AudioEngine::kMaxAudioInstances;

namespace {

using AudioState = AudioEngine::AudioState;
using FinishCallback = std::function<void(int, const std::string&)>;

// Delays this short count as none.
constexpr double kDelayPrecision = 0.0001;
// The key under which hook schedules the frame update and unhook removes it, paired with the impl
// as target.
constexpr const char* kAudioFrameKey = "AudioEngine.frame";

// Holds a profile's copy of its limits, the ids now counted against it (kept in step by play2d and
// forget) and the time of its last accepted play.
struct ProfileHelper {
    AudioProfile profile;
    std::list<int> audioIDs;
    double lastPlayTime = -HUGE_VAL;  // on the engine's clock; none before the first play
};

// The engine's profiles: scripts may hold them and rename them, so they live as long as the
// program, keep their addresses and are found by the name they bear now.
struct ProfileStore {
    // A std::list, so emplace_back never relocates the helpers that Sound::helper and the
    // AudioProfile pointers handed to scripts refer to.
    std::list<ProfileHelper> named;
    ProfileHelper defaultHelper;
    // Set by getDefaultProfile; until then a play without a profile counts against no profile at
    // all.
    bool defaultMade = false;

    ProfileHelper* find(const std::string& name) {
        for (ProfileHelper& helper : named)
            if (helper.profile.name == name) return &helper;
        return nullptr;
    }

    // What a sound played under the given profile counts against: the engine's own profile
    // itself, else the one of the same name (made on first use), which takes the given limits.
    ProfileHelper* helperFor(const AudioProfile& profile) {
        // A profile obtained from getProfile is matched by address, so its fields are used as they
        // stand now.
        for (ProfileHelper& helper : named)
            if (&helper.profile == &profile) return &helper;
        ProfileHelper* helper = find(profile.name);
        if (!helper) helper = &named.emplace_back();
        // Copying even onto a found helper means the latest caller's limits win. Take two plays
        // with separate AudioProfile objects both named "ui", one with maxInstances 2 and the
        // other with 4: they share one helper, its limit becomes 4 at the second play, and ids
        // from both count together.
        helper->profile = profile;
        return helper;
    }
};

// A function-local static, so the store is built on first use and outlives every engine.
ProfileStore& profileStore() {
    static ProfileStore store;
    return store;
}

struct Sound {
    std::string filePath;  // as the sound was played
    // uncache matches on this, so two names for one file stop the same sounds.
    std::string fullPath;  // the file it plays, however it was named
    // Shares the decoded data with the cache; the sound keeps it alive even after its cache entry
    // is dropped.
    std::shared_ptr<const PcmSound> pcm;
    // Owned by the Sound: erasing the Sound destroys the voice, which is how stopping a sound
    // silences it.
    std::unique_ptr<AudioVoice> voice;
    bool loop = false;
    float volume = 1.0f;
    // Only PLAYING and PAUSED are ever set; a sound that is gone reports ERROR through getState.
    AudioState state = AudioState::PLAYING;
    // Points into ProfileStore, which outlives the engine; null when the sound counts against no
    // profile.
    ProfileHelper* helper = nullptr;
    FinishCallback finish;
};

// Ids are never given twice in a run, even across an end of the engine.
int g_nextAudioId = 0;

class AudioEngineImpl {
public:
    // Opening the output chooses a sound device or the silent sink once, for the engine's whole
    // life.
    AudioEngineImpl() : _output(AudioOutput::open()) {}
    ~AudioEngineImpl() { unhook(); }
    AudioEngineImpl(const AudioEngineImpl&) = delete;
    AudioEngineImpl& operator=(const AudioEngineImpl&) = delete;

    AudioOutput& output() { return *_output; }

    // The time the sounds go by: real time on a sound device; on the silent sink, the frames'
    // time that moves its sounds.
    double secondsNow() const {
        if (!_output->audible()) return _frameClock;
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    std::map<int, Sound>& sounds() { return _sounds; }

    Sound* find(int id) {
        auto it = _sounds.find(id);
        return it == _sounds.end() ? nullptr : &it->second;
    }

    // The decoded data of a file, decoded on first use; null when it does not decode.
    std::shared_ptr<const PcmSound> load(const std::string& fullPath) {
        // A file that fails to decode is not cached, so each later play or preload reads and
        // decodes it again.
        if (auto it = _decoded.find(fullPath); it != _decoded.end()) return it->second;
        const Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
        auto pcm = std::make_shared<PcmSound>();
        std::string error;
        if (!decodeAudio(data.getBytes(), static_cast<size_t>(data.getSize()), pcm.get(), &error)) {
            log("AudioEngine: '%s' does not play: %s", fullPath.c_str(), error.c_str());
            return nullptr;
        }
        _decoded[fullPath] = pcm;
        return pcm;
    }

    void dropDecoded(const std::string& fullPath) { _decoded.erase(fullPath); }
    void dropAllDecoded() { _decoded.clear(); }

    // Drops a sound: its voice stops and its profile no longer counts it.
    void forget(int id) {
        auto it = _sounds.find(id);
        if (it == _sounds.end()) return;
        // The id leaves its profile's list before the erase, so the profile's count drops with the
        // sound.
        if (it->second.helper) it->second.helper->audioIDs.remove(id);
        _sounds.erase(it);
    }

    // Moves the sounds on with the frames of the director's current scheduler, by each frame's
    // real time: sounds keep their pace whatever the scheduler's time scale.
    void hook() {
        Scheduler* current = Director::getInstance()->getScheduler();
        // Called on every successful play. It returns early while the director's scheduler is
        // unchanged, and moves the hook when the director has switched schedulers.
        if (current == _scheduler) return;
        unhook();
        _scheduler = current;
        // Retained so the scheduler stays valid for unhook, which unschedules and releases it.
        _scheduler->retain();
        // The callback ignores its own argument and reads the director's delta time instead.
        _scheduler->schedule([this](float) { update(Director::getInstance()->getDeltaTime()); },
                             this, 0.0f, false, kAudioFrameKey);
    }

private:
    void unhook() {
        if (!_scheduler) return;
        _scheduler->unschedule(kAudioFrameKey, this);
        _scheduler->release();
        _scheduler = nullptr;
    }

    void update(float dt);

    // Declared before _sounds, so it is destroyed after them: every voice is released while its
    // output still exists.
    std::unique_ptr<AudioOutput> _output;
    std::map<int, Sound> _sounds;
    std::unordered_map<std::string, std::shared_ptr<const PcmSound>> _decoded;  // by full path
    Scheduler* _scheduler = nullptr;
    double _frameClock = 0;  // seconds of the frames run since the engine started
};

AudioEngineImpl* g_engine = nullptr;

void AudioEngineImpl::update(float dt) {
    // A zero or negative delta leaves the silent sink's clock where it is.
    if (dt > 0) _frameClock += dt;
    // Ended ids are gathered first because forgetting erases from _sounds, the map this loop
    // walks.
    std::vector<int> ended;
    for (auto& [id, sound] : _sounds) {
        if (sound.state == AudioState::PLAYING && sound.voice->advance(dt)) ended.push_back(id);
    }
    for (int id : ended) {
        Sound* sound = find(id);
        if (!sound) continue;  // an earlier callback stopped it
        // The callback and the path are taken out before forget destroys the Sound they live in.
        // The callback runs afterwards, so inside it getState on the id already reports ERROR.
        FinishCallback finish = std::move(sound->finish);
        const std::string path = sound->filePath;
        forget(id);
        if (finish) finish(id, path);
        // A callback that ends the engine ends this frame of it too (only the address is read).
        if (g_engine != this) return;
    }
}

// Null before the first lazyInit and after end, so every per-id function does nothing or returns
// its default then.
Sound* soundOf(int id) { return g_engine ? g_engine->find(id) : nullptr; }

}  // namespace

bool AudioEngine::lazyInit() {
    // The engine, and with it the output, is created only once until end.
    if (!g_engine) g_engine = new AudioEngineImpl();
    return true;
}

void AudioEngine::end() {
    // Deleting the engine unhooks the frame update, destroys every voice without calling
    // callbacks, closes the output and drops the decoded cache.
    delete g_engine;
    g_engine = nullptr;
    ProfileStore& store = profileStore();
    // A new engine starts a new clock.
    const auto reset = [](ProfileHelper& helper) {
        helper.audioIDs.clear();
        helper.lastPlayTime = -HUGE_VAL;
    };
    reset(store.defaultHelper);
    for (ProfileHelper& helper : store.named) reset(helper);
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume,
                        const AudioProfile* profile, float pitch, float pan) {
    if (!lazyInit()) return INVALID_AUDIO_ID;
    FileUtils* files = FileUtils::getInstance();
    if (filePath.empty() || !files->isFileExist(filePath)) {
        log("AudioEngine: '%s' is not a file; not played", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    ProfileStore& store = profileStore();
    ProfileHelper* helper = store.defaultMade ? &store.defaultHelper : nullptr;
    // Passing the default profile itself keeps the default helper. Any other profile goes through
    // helperFor, by address or by name. Passing none leaves the default helper, once it has been
    // made.
    if (profile && profile != &store.defaultHelper.profile) helper = store.helperFor(*profile);
    // The engine-wide cap is checked before the profile's limits and counts paused sounds too,
    // since they stay in the map.
    if (g_engine->sounds().size() >= _maxInstances) {
        log("Fail to play %s cause by limited max instance of AudioEngine", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    const double now = g_engine->secondsNow();
    if (helper) {
        const AudioProfile& limits = helper->profile;
        // A limit of 0 means none. Example: with maxInstances 2 and two ids still listed, a third
        // play is refused until one of them ends or is stopped.
        if (limits.maxInstances != 0 && helper->audioIDs.size() >= limits.maxInstances) {
            log("Fail to play %s cause by limited max instance of AudioProfile", filePath.c_str());
            return INVALID_AUDIO_ID;
        }
        // Example: with minDelay 0.5 and the last play at 10.0, a play at 10.5 or earlier is
        // refused and one at 10.6 passes. The first play always passes, since lastPlayTime starts
        // at -HUGE_VAL.
        if (limits.minDelay > kDelayPrecision && now - helper->lastPlayTime <= limits.minDelay) {
            log("Fail to play %s cause by limited minimum delay", filePath.c_str());
            return INVALID_AUDIO_ID;
        }
    }
    // A NaN volume fails both tests and becomes 0.
    volume = volume > 1.0f ? 1.0f : (volume >= 0.0f ? volume : 0.0f);
    std::string fullPath = files->fullPathForFilename(filePath);
    std::shared_ptr<const PcmSound> pcm = g_engine->load(fullPath);
    if (!pcm) return INVALID_AUDIO_ID;
    // Zero, negative, NaN and infinite pitches all play at 1.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) pitch = 1.0f;
    // Example: 1.4 becomes 1, -3 becomes -1 and 0.25 stays. NaN passes none of the three tests and
    // becomes 0, straight ahead.
    pan = pan > 1.0f ? 1.0f : (pan >= -1.0f ? pan : (pan < -1.0f ? -1.0f : 0.0f));
    std::unique_ptr<AudioVoice> voice = g_engine->output().start(pcm, loop, volume, pitch, pan);
    if (!voice) return INVALID_AUDIO_ID;
    // Hooked only once a voice exists, so a failed play leaves no frame update behind.
    g_engine->hook();
    // The id is taken last, so a refused or failed play uses none.
    const int id = g_nextAudioId++;
    Sound& sound = g_engine->sounds()[id];
    sound.filePath = filePath;
    sound.fullPath = std::move(fullPath);
    sound.pcm = std::move(pcm);
    sound.voice = std::move(voice);
    sound.loop = loop;
    sound.volume = volume;
    sound.helper = helper;
    if (helper) {
        // Only accepted plays move the delay window; refused ones do not restart it.
        helper->lastPlayTime = now;
        helper->audioIDs.push_back(id);
    }
    return id;
}

void AudioEngine::setLoop(int audioID, bool loop) {
    Sound* sound = soundOf(audioID);
    // An unchanged value skips the call to the voice.
    if (!sound || sound->loop == loop) return;
    sound->voice->setLoop(loop);
    sound->loop = loop;
}

bool AudioEngine::isLoop(int audioID) {
    const Sound* sound = soundOf(audioID);
    return sound && sound->loop;
}

void AudioEngine::setVolume(int audioID, float volume) {
    Sound* sound = soundOf(audioID);
    if (!sound) return;
    volume = volume > 1.0f ? 1.0f : (volume >= 0.0f ? volume : 0.0f);
    if (sound->volume == volume) return;
    sound->voice->setVolume(volume);
    sound->volume = volume;
}

float AudioEngine::getVolume(int audioID) {
    const Sound* sound = soundOf(audioID);
    return sound ? sound->volume : 0.0f;
}

void AudioEngine::pause(int audioID) {
    Sound* sound = soundOf(audioID);
    // Only a playing sound pauses, so pausing twice changes nothing.
    if (!sound || sound->state != AudioState::PLAYING) return;
    sound->voice->setPaused(true);
    sound->state = AudioState::PAUSED;
}

void AudioEngine::pauseAll() {
    if (!g_engine) return;
    // pause does not change the map, so this walk is not disturbed.
    for (auto& entry : g_engine->sounds()) pause(entry.first);
}

void AudioEngine::resume(int audioID) {
    Sound* sound = soundOf(audioID);
    if (!sound || sound->state != AudioState::PAUSED) return;
    sound->voice->setPaused(false);
    sound->state = AudioState::PLAYING;
}

void AudioEngine::resumeAll() {
    if (!g_engine) return;
    for (auto& entry : g_engine->sounds()) resume(entry.first);
}

void AudioEngine::stop(int audioID) {
    if (g_engine) g_engine->forget(audioID);
}

void AudioEngine::stopAll() {
    if (!g_engine) return;
    while (!g_engine->sounds().empty()) g_engine->forget(g_engine->sounds().begin()->first);
}

bool AudioEngine::setCurrentTime(int audioID, float sec) {
    Sound* sound = soundOf(audioID);
    // !(sec >= 0) refuses negatives and NaN; a time equal to the duration is accepted.
    if (!sound || !(sec >= 0.0f) || sec > sound->pcm->duration()) return false;
    sound->voice->setTime(sec);
    return true;
}

float AudioEngine::getCurrentTime(int audioID) {
    const Sound* sound = soundOf(audioID);
    // Read from the voice: the source offset on a sound device, the counted time on the silent
    // sink.
    return sound ? static_cast<float>(sound->voice->time()) : 0.0f;
}

float AudioEngine::getDuration(int audioID) {
    const Sound* sound = soundOf(audioID);
    return sound ? static_cast<float>(sound->pcm->duration()) : TIME_UNKNOWN;
}

AudioEngine::AudioState AudioEngine::getState(int audioID) {
    const Sound* sound = soundOf(audioID);
    return sound ? sound->state : AudioState::ERROR;
}

void AudioEngine::setFinishCallback(int audioID, const FinishCallback& callback) {
    if (Sound* sound = soundOf(audioID)) sound->finish = callback;
}

int AudioEngine::getMaxAudioInstance() { return static_cast<int>(_maxInstances); }

bool AudioEngine::setMaxAudioInstance(int maxInstances) {
    if (maxInstances <= 0 || maxInstances > kMaxAudioInstances) return false;
    _maxInstances = static_cast<unsigned int>(maxInstances);
    return true;
}

bool AudioEngine::preload(const std::string& filePath) {
    if (!lazyInit()) return false;
    FileUtils* files = FileUtils::getInstance();
    if (filePath.empty() || !files->isFileExist(filePath)) return false;
    // Decodes into the same cache play2d uses, without hooking the frame update.
    return g_engine->load(files->fullPathForFilename(filePath)) != nullptr;
}

void AudioEngine::uncache(const std::string& filePath) {
    if (!g_engine) return;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    std::vector<int> playing;
    // Matching ids are gathered first, since forget erases from the map being walked.
    for (const auto& [id, sound] : g_engine->sounds()) {
        if (sound.fullPath == fullPath) playing.push_back(id);
    }
    for (int id : playing) g_engine->forget(id);
    g_engine->dropDecoded(fullPath);
}

void AudioEngine::uncacheAll() {
    if (!g_engine) return;
    stopAll();
    g_engine->dropAllDecoded();
}

AudioProfile* AudioEngine::getProfile(int audioID) {
    const Sound* sound = soundOf(audioID);
    return sound && sound->helper ? &sound->helper->profile : nullptr;
}

AudioProfile* AudioEngine::getProfile(const std::string& profileName) {
    ProfileHelper* helper = profileStore().find(profileName);
    return helper ? &helper->profile : nullptr;
}

AudioProfile* AudioEngine::getDefaultProfile() {
    ProfileStore& store = profileStore();
    // Asking for the default profile turns it on: from then on, plays with no profile count
    // against it.
    store.defaultMade = true;
    return &store.defaultHelper.profile;
}

}  // namespace cocos2d::experimental
