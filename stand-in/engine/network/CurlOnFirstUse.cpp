// The libcurl functions this program calls, answered by libcurl loaded on first use.
//
// libcurl and the two dozen libraries it needs (TLS, SSH, LDAP, Kerberos, IDN, compression) are
// mapped only once a script starts a network transfer, instead of at every start of the program.
// The program does not link libcurl: these definitions stand for it and forward to the library
// opened with dlopen. Without a loadable libcurl, handles are null, results are CURLE_FAILED_INIT
// and the error text says so; the callers already treat a null handle as a failed transfer.
//
// A source that calls another libcurl function adds it here (the link fails until it does).
//
// curl declares curl_easy_setopt and curl_easy_getinfo with an enumeration just before the "...",
// and va_start after a parameter whose type argument promotion changes is undefined. Here the two
// are defined with that parameter as the promoted type (int, which the enumeration's values are
// passed as), so the header's declarations of them are kept out of the way under other names.
#define CURL_DISABLE_TYPECHECK
#define curl_easy_setopt curl_easy_setopt_as_declared
#define curl_easy_getinfo curl_easy_getinfo_as_declared
#include <curl/curl.h>
#undef curl_easy_setopt
#undef curl_easy_getinfo
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <type_traits>

#include "network/TlsThroughExit.h"

namespace {

struct CurlFunctions {
    bool loaded = false;
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt_as_declared) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_getinfo_as_declared) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_escape) easyEscape = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_mime_init) mimeInit = nullptr;
    decltype(&curl_mime_free) mimeFree = nullptr;
    decltype(&curl_mime_addpart) mimeAddpart = nullptr;
    decltype(&curl_mime_name) mimeName = nullptr;
    decltype(&curl_mime_filedata) mimeFiledata = nullptr;
    decltype(&curl_mime_type) mimeType = nullptr;
    decltype(&curl_mime_data) mimeData = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

template <typename Fn>
bool find(void* library, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

CurlFunctions load() {
    CurlFunctions f;
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "network: libcurl cannot be loaded: %s\n", dlerror());
        return f;
    }
    // Before libcurl sets its TLS library up, which would clean up under running transfers at exit.
    cocos2d::network::keepLoadedTlsThroughExit(library);
    f.loaded = find(library, "curl_global_init", f.globalInit) &&
               find(library, "curl_easy_init", f.easyInit) &&
               find(library, "curl_easy_setopt", f.easySetopt) &&
               find(library, "curl_easy_perform", f.easyPerform) &&
               find(library, "curl_easy_cleanup", f.easyCleanup) &&
               find(library, "curl_easy_getinfo", f.easyGetinfo) &&
               find(library, "curl_easy_strerror", f.easyStrerror) &&
               find(library, "curl_easy_escape", f.easyEscape) &&
               find(library, "curl_free", f.free) &&
               find(library, "curl_slist_append", f.slistAppend) &&
               find(library, "curl_slist_free_all", f.slistFreeAll) &&
               find(library, "curl_mime_init", f.mimeInit) &&
               find(library, "curl_mime_free", f.mimeFree) &&
               find(library, "curl_mime_addpart", f.mimeAddpart) &&
               find(library, "curl_mime_name", f.mimeName) &&
               find(library, "curl_mime_filedata", f.mimeFiledata) &&
               find(library, "curl_mime_type", f.mimeType) &&
               find(library, "curl_mime_data", f.mimeData) &&
               find(library, "curl_multi_init", f.multiInit) &&
               find(library, "curl_multi_add_handle", f.multiAddHandle) &&
               find(library, "curl_multi_remove_handle", f.multiRemoveHandle) &&
               find(library, "curl_multi_perform", f.multiPerform) &&
               find(library, "curl_multi_poll", f.multiPoll) &&
               find(library, "curl_multi_wakeup", f.multiWakeup) &&
               find(library, "curl_multi_info_read", f.multiInfoRead) &&
               find(library, "curl_multi_cleanup", f.multiCleanup);
    if (!f.loaded) std::fprintf(stderr, "network: libcurl lacks a function this program calls\n");
    // The library stays mapped for the rest of the process.
    return f;
}

// Loaded once, by whichever thread asks first.
const CurlFunctions& curl() {
    static const CurlFunctions functions = load();
    return functions;
}

// The types an option and an information item reach a variadic function as.
using PromotedOption = decltype(+CURLOPT_URL);
using PromotedInfo = decltype(+CURLINFO_RESPONSE_CODE);
static_assert(std::is_same_v<PromotedOption, int> && std::is_same_v<PromotedInfo, int>);

}  // namespace

extern "C" {

CURLcode(curl_global_init)(long flags) {
    return curl().loaded ? curl().globalInit(flags) : CURLE_FAILED_INIT;
}

CURL*(curl_easy_init)(void) { return curl().loaded ? curl().easyInit() : nullptr; }

// The argument after the option is a long, an object or function pointer, or a curl_off_t, by the
// option's number range; each is read as its own type and passed on.
CURLcode(curl_easy_setopt)(CURL* handle, PromotedOption optionNumber, ...) {
    if (!curl().loaded) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, optionNumber);
    const auto option = static_cast<CURLoption>(optionNumber);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = curl().easySetopt(handle, option, va_arg(arguments, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = curl().easySetopt(handle, option, va_arg(arguments, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result = curl().easySetopt(handle, option, va_arg(arguments, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = curl().easySetopt(handle, option, va_arg(arguments, curl_off_t));
    } else {
        result = curl().easySetopt(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

CURLcode(curl_easy_perform)(CURL* handle) {
    return curl().loaded ? curl().easyPerform(handle) : CURLE_FAILED_INIT;
}

void(curl_easy_cleanup)(CURL* handle) {
    if (curl().loaded) curl().easyCleanup(handle);
}

// Every information item is answered through one pointer.
CURLcode(curl_easy_getinfo)(CURL* handle, PromotedInfo info, ...) {
    if (!curl().loaded) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void* out = va_arg(arguments, void*);
    va_end(arguments);
    return curl().easyGetinfo(handle, static_cast<CURLINFO>(info), out);
}

const char*(curl_easy_strerror)(CURLcode code) {
    return curl().loaded ? curl().easyStrerror(code) : "libcurl cannot be loaded";
}

char*(curl_easy_escape)(CURL* handle, const char* text, int length) {
    return curl().loaded ? curl().easyEscape(handle, text, length) : nullptr;
}

void(curl_free)(void* pointer) {
    if (curl().loaded) curl().free(pointer);
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text) {
    return curl().loaded ? curl().slistAppend(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist* list) {
    if (curl().loaded) curl().slistFreeAll(list);
}

curl_mime*(curl_mime_init)(CURL* handle) {
    return curl().loaded ? curl().mimeInit(handle) : nullptr;
}

void(curl_mime_free)(curl_mime* mime) {
    if (curl().loaded) curl().mimeFree(mime);
}

curl_mimepart*(curl_mime_addpart)(curl_mime* mime) {
    return curl().loaded ? curl().mimeAddpart(mime) : nullptr;
}

CURLcode(curl_mime_name)(curl_mimepart* part, const char* name) {
    return curl().loaded ? curl().mimeName(part, name) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_filedata)(curl_mimepart* part, const char* path) {
    return curl().loaded ? curl().mimeFiledata(part, path) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_type)(curl_mimepart* part, const char* type) {
    return curl().loaded ? curl().mimeType(part, type) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_data)(curl_mimepart* part, const char* data, size_t size) {
    return curl().loaded ? curl().mimeData(part, data, size) : CURLE_FAILED_INIT;
}

CURLM*(curl_multi_init)(void) { return curl().loaded ? curl().multiInit() : nullptr; }

CURLMcode(curl_multi_add_handle)(CURLM* multi, CURL* handle) {
    return curl().loaded ? curl().multiAddHandle(multi, handle) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_remove_handle)(CURLM* multi, CURL* handle) {
    return curl().loaded ? curl().multiRemoveHandle(multi, handle) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_perform)(CURLM* multi, int* running) {
    return curl().loaded ? curl().multiPerform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned int count, int timeoutMs,
                           int* ready) {
    return curl().loaded ? curl().multiPoll(multi, extra, count, timeoutMs, ready)
                         : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_wakeup)(CURLM* multi) {
    return curl().loaded ? curl().multiWakeup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg*(curl_multi_info_read)(CURLM* multi, int* left) {
    return curl().loaded ? curl().multiInfoRead(multi, left) : nullptr;
}

CURLMcode(curl_multi_cleanup)(CURLM* multi) {
    return curl().loaded ? curl().multiCleanup(multi) : CURLM_INTERNAL_ERROR;
}

}  // extern "C"
