// The part of libcurl's interface the game calls, defined here and passed on to libcurl, which is
// loaded the first time one of them is called. Most runs (every `brindle sim`, the tests) never
// make a web request, and linking libcurl would have the dynamic loader map and relocate it and
// its thirty libraries at every start.
//
// Hidden: the program exports its symbols for the window module, and libcurl's calls to its own
// functions must not land here.
#pragma GCC visibility push(hidden)
#include <curl/curl.h>
#pragma GCC visibility pop

#include <array>
#include <cstdarg>

#include "engine/SharedLibrary.h"

// The type-checking wrappers of <curl/curl.h> would rename the definitions below.
#undef curl_easy_setopt
#undef curl_easy_getinfo

// The variadic two take an enum before their `...`, as libcurl declares them; both enums are int
// underneath, which default promotion leaves as it is, so va_start is sound (clang warns anyway).
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

namespace {

struct Curl {
    bool loaded = false;
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    void (*free)(void*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLU* (*url)();
    void (*url_cleanup)(CURLU*);
    CURLUcode (*url_get)(CURLU*, CURLUPart, char**, unsigned int);
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);

    auto Symbols() {
        return std::to_array<engine::LibrarySymbol>({
            {"curl_global_init", global_init},
            {"curl_easy_init", easy_init},
            {"curl_easy_setopt", easy_setopt},
            {"curl_easy_perform", easy_perform},
            {"curl_easy_getinfo", easy_getinfo},
            {"curl_easy_cleanup", easy_cleanup},
            {"curl_easy_strerror", easy_strerror},
            {"curl_free", free},
            {"curl_slist_append", slist_append},
            {"curl_slist_free_all", slist_free_all},
            {"curl_url", url},
            {"curl_url_cleanup", url_cleanup},
            {"curl_url_get", url_get},
            {"curl_url_set", url_set},
        });
    }
};

const Curl& Lib() {
    return engine::LoadOnce<Curl>("libcurl.so.4");
}

}  // namespace

// Without libcurl every call fails the way libcurl reports a failure, so a request ends in an error
// rather than a crash.
extern "C" {

CURLcode curl_global_init(long flags) {
    return Lib().loaded ? Lib().global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    return Lib().loaded ? Lib().easy_init() : nullptr;
}

// Every option takes one argument: a long, an offset or a pointer, told apart by the option's
// number as libcurl itself does.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    if (!Lib().loaded || !handle) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = Lib().easy_setopt(handle, option, va_arg(args, long));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        result = Lib().easy_setopt(handle, option, va_arg(args, curl_off_t));
    } else {
        result = Lib().easy_setopt(handle, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    return Lib().loaded && handle ? Lib().easy_perform(handle) : CURLE_FAILED_INIT;
}

// Every query writes through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    if (!Lib().loaded || !handle) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return Lib().easy_getinfo(handle, info, out);
}

void curl_easy_cleanup(CURL* handle) {
    if (Lib().loaded && handle) Lib().easy_cleanup(handle);
}

const char* curl_easy_strerror(CURLcode code) {
    return Lib().loaded ? Lib().easy_strerror(code) : "libcurl (libcurl.so.4) could not be loaded";
}

void curl_free(void* p) {
    if (Lib().loaded && p) Lib().free(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return Lib().loaded ? Lib().slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (Lib().loaded && list) Lib().slist_free_all(list);
}

CURLU* curl_url() {
    return Lib().loaded ? Lib().url() : nullptr;
}

void curl_url_cleanup(CURLU* handle) {
    if (Lib().loaded && handle) Lib().url_cleanup(handle);
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
    if (part) *part = nullptr;
    return Lib().loaded && handle ? Lib().url_get(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
    return Lib().loaded && handle ? Lib().url_set(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

}  // extern "C"
