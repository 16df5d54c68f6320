// The browser's voice: the Web Speech API (speechSynthesis) through the page's script, which
// says each text with the language's tag and cancels the one before. Where the browser has no
// speech, one line on the console and silence. The page's Read aloud button learns of the choice
// from here.
#include <emscripten/emscripten.h>

#include "hosts/web.hpp"

namespace hosts::web_speech {
namespace {

EM_JS(void, page_speak, (const char* text, const char* language), {
    Module.kelvora.speech.speak(UTF8ToString(text), UTF8ToString(language));
});
EM_JS(void, page_stop_speaking, (), { Module.kelvora.speech.stop(); });
EM_JS(void, page_speech_switched, (int on), {
    Module.kelvora.speech.on = on !== 0;
    window.dispatchEvent(new Event("kelvora-speech"));
});

}  // namespace

void speak(const char* text, const char* language) { page_speak(text, language); }
void stop() { page_stop_speaking(); }
void switched(bool on) { page_speech_switched(on ? 1 : 0); }

}  // namespace hosts::web_speech
