// The speech switch and the last text, over the host's voice.
#include "platform/speech.hpp"

#include "platform/host.hpp"

namespace platform {
namespace {

struct Speech {
    bool on = false;
    std::string language = "en";
    std::string last;
    std::string last_language;
};
Speech speech;
void (*request_listener)(bool) = nullptr;

void host_speak(const std::string& text, const std::string& language) {
    if (const Host& host = current_host(); host.speak) host.speak(text.c_str(), language.c_str());
}

}  // namespace

void set_speech(bool on, std::string_view language) {
    if (speech.on && !on) stop_speaking();
    if (const Host& host = current_host(); host.speech_switched && speech.on != on) host.speech_switched(on);
    speech.on = on;
    speech.language = std::string(language);
    if (!on) speech.last.clear();
}

bool speech_on() { return speech.on; }
const std::string& speech_language() { return speech.language; }

void speak(std::string_view text, std::string_view language) {
    if (!speech.on || text.empty()) return;
    speech.last = std::string(text);
    speech.last_language = std::string(language);
    host_speak(speech.last, speech.last_language);
}

void stop_speaking() {
    if (const Host& host = current_host(); speech.on && host.stop_speech) host.stop_speech();
}

void repeat_speech() {
    if (speech.on && !speech.last.empty()) host_speak(speech.last, speech.last_language);
}

const std::string& last_spoken() { return speech.last; }

void host_speech_request(bool on) {
    if (request_listener) request_listener(on);
}

void set_speech_request_listener(void (*listener)(bool on)) { request_listener = listener; }

}  // namespace platform
