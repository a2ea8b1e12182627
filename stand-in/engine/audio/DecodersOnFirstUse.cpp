// The MP3 and Ogg Vorbis decoder functions the audio decoder calls, answered by libmpg123 and
// libvorbisfile loaded on first use.
//
// The decoders (and libvorbis and libogg beneath libvorbisfile) are mapped only when a sound file
// of their format is first decoded, not at every start of the program. The program does not link
// them: these definitions stand for them and forward to the libraries opened with dlopen. Without
// a loadable library the decoder does not start (mpg123_new answers null, ov_open_callbacks
// fails), so the sound does not load and the audio decoder says why.
//
// A source that calls another function of either library adds it here (the link fails until it
// does).
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include "platform/LibraryOnFirstUse.h"

namespace {

void* mpg123() {
    static void* const library = cocos2d::first_use::open("audio", "libmpg123.so.0");
    return library;
}

void* vorbisfile() {
    static void* const library = cocos2d::first_use::open("audio", "libvorbisfile.so.3");
    return library;
}

}  // namespace

#define MPG123_FUNCTION(name) FIRST_USE_FUNCTION(mpg123(), name)
#define VORBISFILE_FUNCTION(name) FIRST_USE_FUNCTION(vorbisfile(), name)

extern "C" {

mpg123_handle* mpg123_new(const char* decoder, int* error) {
    MPG123_FUNCTION(mpg123_new);
    if (real) return real(decoder, error);
    if (error) *error = MPG123_ERR;
    return nullptr;
}

void mpg123_delete(mpg123_handle* handle) {
    MPG123_FUNCTION(mpg123_delete);
    if (real) real(handle);
}

// mpg123.h names the parameter setter mpg123_param2 unless the enum interface is asked for.
int mpg123_param2(mpg123_handle* handle, int type, long value, double floatValue) {
    MPG123_FUNCTION(mpg123_param2);
    return real ? real(handle, type, value, floatValue) : MPG123_ERR;
}

void mpg123_rates(const long** list, size_t* count) {
    MPG123_FUNCTION(mpg123_rates);
    if (real) {
        real(list, count);
        return;
    }
    *list = nullptr;
    *count = 0;
}

int mpg123_format_none(mpg123_handle* handle) {
    MPG123_FUNCTION(mpg123_format_none);
    return real ? real(handle) : MPG123_ERR;
}

int mpg123_format(mpg123_handle* handle, long rate, int channels, int encodings) {
    MPG123_FUNCTION(mpg123_format);
    return real ? real(handle, rate, channels, encodings) : MPG123_ERR;
}

int mpg123_getformat(mpg123_handle* handle, long* rate, int* channels, int* encoding) {
    MPG123_FUNCTION(mpg123_getformat);
    return real ? real(handle, rate, channels, encoding) : MPG123_ERR;
}

int mpg123_open_feed(mpg123_handle* handle) {
    MPG123_FUNCTION(mpg123_open_feed);
    return real ? real(handle) : MPG123_ERR;
}

int mpg123_feed(mpg123_handle* handle, const unsigned char* in, size_t size) {
    MPG123_FUNCTION(mpg123_feed);
    return real ? real(handle, in, size) : MPG123_ERR;
}

int mpg123_read(mpg123_handle* handle, void* out, size_t size, size_t* done) {
    MPG123_FUNCTION(mpg123_read);
    if (real) return real(handle, out, size, done);
    if (done) *done = 0;
    return MPG123_ERR;
}

int ov_open_callbacks(void* source, OggVorbis_File* file, const char* initial, long initialBytes,
                      ov_callbacks callbacks) {
    VORBISFILE_FUNCTION(ov_open_callbacks);
    return real ? real(source, file, initial, initialBytes, callbacks) : OV_EFAULT;
}

vorbis_info* ov_info(OggVorbis_File* file, int link) {
    VORBISFILE_FUNCTION(ov_info);
    return real ? real(file, link) : nullptr;
}

long ov_read(OggVorbis_File* file, char* buffer, int length, int bigEndian, int word, int isSigned,
             int* bitstream) {
    VORBISFILE_FUNCTION(ov_read);
    return real ? real(file, buffer, length, bigEndian, word, isSigned, bitstream) : OV_EFAULT;
}

int ov_clear(OggVorbis_File* file) {
    VORBISFILE_FUNCTION(ov_clear);
    return real ? real(file) : 0;
}

}  // extern "C"
