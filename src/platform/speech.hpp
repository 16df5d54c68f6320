// Reading the game's texts aloud: a switch, the language of the voice, and the text spoken last
// (a key says it again). Off, nothing reaches the host and nothing is kept.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The key that says the last text again, wherever the game is: F2, which no screen reads.
inline constexpr int RepeatSpeechKey = 60;

// Switched by the player's choices (game/choices): on or off, and the language of the voice
// ("en", "de", "pt-BR"...). Switching off stops what is being said.
void set_speech(bool on, std::string_view language);
bool speech_on();
const std::string& speech_language();

// The player asked the host for reading aloud on or off (the browser's button): handed to the
// listener, which makes it the player's choice. The host calls it between frames.
void host_speech_request(bool on);
void set_speech_request_listener(void (*listener)(bool on));

// Says the text (words already as they are to be read) in the language, in place of whatever
// is being said; it returns at once, the host speaks while the game goes on. Nothing when off
// or the text is empty.
void speak(std::string_view text, std::string_view language);
// Stops what is being said.
void stop_speaking();
// The last text again (the repeat key): nothing when off or nothing was said.
void repeat_speech();
// The last text spoken ("" when none since speech was switched on).
const std::string& last_spoken();

}  // namespace platform
