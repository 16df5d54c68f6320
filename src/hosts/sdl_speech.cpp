// The desktop's voice: speech-dispatcher, the system's speech service, through its library
// loaded when the first text comes (libspeechd.so.2), on a thread of its own so that neither
// starting the service nor handing it a text ever holds up a frame. Where the library or the
// service is missing, one line on stderr and silence.
#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include <speech-dispatcher/libspeechd.h>

#include "hosts/sdl.hpp"

namespace hosts::sdl_speech {
namespace {

constexpr const char* LibraryName = "libspeechd.so.2";

struct Library {
    SPDConnection* (*open)(const char*, const char*, const char*, SPDConnectionMode) = nullptr;
    int (*set_language)(SPDConnection*, const char*) = nullptr;
    int (*say)(SPDConnection*, SPDPriority, const char*) = nullptr;
    int (*cancel)(SPDConnection*) = nullptr;
};

template <class Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The voice's side: the connection, made on the thread at its first text.
struct Voice {
    Library spd;
    SPDConnection* connection = nullptr;
};

bool open_voice(Voice& voice) {
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "kelvora: no voice (%s could not be loaded): reading aloud is silent\n", LibraryName);
        return false;
    }
    Library& spd = voice.spd;
    if (!find(library, "spd_open", spd.open) || !find(library, "spd_set_language", spd.set_language) ||
        !find(library, "spd_say", spd.say) || !find(library, "spd_cancel", spd.cancel)) {
        std::fprintf(stderr, "kelvora: no voice (%s lacks a function the game needs): reading aloud is silent\n",
                     LibraryName);
        return false;
    }
    voice.connection = spd.open("kelvora", "main", nullptr, SPD_MODE_SINGLE);
    if (!voice.connection) {
        std::fprintf(stderr, "kelvora: no voice (the speech service speech-dispatcher does not answer): "
                             "reading aloud is silent\n");
        return false;
    }
    return true;
}

// What the game asked for last: only the newest text matters, a new one replaces it unsaid.
struct Queue {
    std::mutex lock;
    std::condition_variable woken;
    bool started = false;
    bool waiting = false;  // a request not yet taken by the thread
    bool stop = false;     // the request is to stop, not to say
    std::string text, language;
};

// Never freed: the thread may still be starting the service when the program ends.
Queue& queue() {
    static Queue* q = new Queue;
    return *q;
}

void run_voice() {
    Queue& q = queue();
    Voice voice;
    const bool open = open_voice(voice);
    for (;;) {
        std::unique_lock held(q.lock);
        q.woken.wait(held, [&q] { return q.waiting; });
        q.waiting = false;
        if (!open) continue;
        const bool stop = q.stop;
        const std::string text = q.text, language = q.language;
        held.unlock();
        voice.spd.cancel(voice.connection);
        if (stop) continue;
        voice.spd.set_language(voice.connection, language.c_str());
        voice.spd.say(voice.connection, SPD_TEXT, text.c_str());
    }
}

void ask(bool stop, const char* text, const char* language) {
    Queue& q = queue();
    {
        std::lock_guard held(q.lock);
        q.waiting = true;
        q.stop = stop;
        q.text = text;
        q.language = language;
        if (!q.started) {
            q.started = true;
            std::thread(run_voice).detach();
        }
    }
    q.woken.notify_one();
}

}  // namespace

void speak(const char* text, const char* language) { ask(false, text, language); }

void stop() {
    if (Queue& q = queue(); q.started) ask(true, "", "");
}

}  // namespace hosts::sdl_speech
