// The music: the score in assets/music/tune.txt read and written as music/tune.mid.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assetgen.hpp"
#include "file_writer.hpp"
#include "midi_file.hpp"

namespace assetgen {

namespace {

// Carries a text score to MIDI events in two passes. parse_score fills a Score line by line;
// render_score then gives each track a Voice and plays the sections in play order. play_tokens
// walks a line's tokens, handing phrases to play_phrase, which calls back into it, and notes to
// play_note, which appends events to the Voice's track. A failure returns false with a text in
// error, to which render_score adds the section and track. The Score must stay unchanged while
// rendering, because the voices point into it.
constexpr int kTicksPerQuarter = 480;

// The initial values stand for whatever a track line leaves out.
struct TrackSetup {
    std::string name;
    int channel = 0, program = 0;  // both from 0, as in the file
    int volume = 100, pan = 64, reverb = 40, chorus = 0, velocity = 90;
    double gate = 0.9;  // the sounding part of each note's length
};

// One stretch of the piece. A track with no line here has no entry and is silent for the section's
// length.
struct Section {
    std::string name;
    std::map<int, std::vector<std::string>> lines;  // track index -> tokens
};

// Phrases and drums are looked up by name while playing, so a section may use a phrase defined
// further down the text. Tracks are held by index and must come before the section lines that name
// them.
struct Score {
    int tempo = 120, beats = 4, unit = 4, sharps = 0;
    std::vector<TrackSetup> tracks;
    std::map<std::string, int> drums;
    std::map<std::string, std::vector<std::string>> phrases;
    std::vector<Section> sections;
    std::vector<std::string> order;
};

// Splits a run of tokens, keeping a bracketed chord with its length as one token.
std::vector<std::string> tokenize(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
            ++i;
            continue;
        }
        std::size_t end = i;
        // Jumping to the bracket first keeps the spaces inside a chord from splitting it: "[C4
        // E4]/8 G4" gives "[C4 E4]/8" and "G4". With no closing bracket the rest of the text
        // becomes one token.
        if (text[i] == '[') end = text.find(']', i);
        if (end == std::string::npos) end = text.size();
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Accepts a word only if the whole of it is a number within low and high; value is left alone on
// failure. The range is tested on the long, before it is narrowed to int.
bool to_int(const std::string& word, int& value, int low, int high) {
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    // An empty word needs its own test: strtol would stop at the terminator and pass it as 0.
    if (word.empty() || *end != '\0' || n < low || n > high) return false;
    value = static_cast<int>(n);
    return true;
}

// Flat keys count as negative sharps, the form the key signature event takes.
bool key_sharps(const std::string& note, int& sharps) {
    static const std::map<std::string, int> keys = {{"C", 0},   {"G", 1},   {"D", 2},  {"A", 3},   {"E", 4},
                                                    {"B", 5},   {"F#", 6},  {"F", -1}, {"Bb", -2}, {"Eb", -3},
                                                    {"Ab", -4}, {"Db", -5}, {"Gb", -6}};
    const auto it = keys.find(note);
    if (it == keys.end()) return false;
    sharps = it->second;
    return true;
}

bool parse_track(std::istringstream& in, TrackSetup& track) {
    struct Field {
        const char* key;
        int* value;
        int low, high, offset;  // offset: the file counts channels and programs from 1
    };
    // Ranges are tested on the numbers as written, then the offset is taken off: "channel 10"
    // passes 1 to 16 and is stored as 9.
    const Field fields[] = {
        {"channel", &track.channel, 1, 16, 1},    {"program", &track.program, 1, 128, 1},
        {"volume", &track.volume, 0, 127, 0},     {"pan", &track.pan, 0, 127, 0},
        {"reverb", &track.reverb, 0, 127, 0},     {"chorus", &track.chorus, 0, 127, 0},
        {"velocity", &track.velocity, 1, 127, 0},
    };
    std::string key, value;
    if (!(in >> track.name)) return false;
    while (in >> key >> value) {
        if (key == "gate") {
            track.gate = std::strtod(value.c_str(), nullptr);
            if (track.gate <= 0 || track.gate > 1) return false;
            continue;
        }
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (key == f.key) field = &f;
        int n = 0;
        if (!field || !to_int(value, n, field->low, field->high)) return false;
        *field->value = n - field->offset;
    }
    return true;
}

// The index found here is also the key in Section::lines and the position in the voices; -1 means
// no such track.
int find_track(const Score& score, const std::string& name) {
    for (std::size_t i = 0; i < score.tracks.size(); ++i)
        if (score.tracks[i].name == name) return static_cast<int>(i);
    return -1;
}

// Reads the score one line at a time and stops at the first line it cannot read, naming it in
// error. Blank lines are skipped but still counted, so the number matches the text.
bool parse_score(const std::string& text, Score& score, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        bool ok = true;
        std::string a, b;
        if (word == "tempo") ok = (in >> a) && to_int(a, score.tempo, 20, 300);
        else if (word == "meter")
            ok = (in >> a >> b) && to_int(a, score.beats, 1, 16) && to_int(b, score.unit, 1, 16) &&
                 (score.unit & (score.unit - 1)) == 0;
        else if (word == "key") ok = (in >> a >> b) && b == "major" && key_sharps(a, score.sharps);
        else if (word == "track") {
            TrackSetup track;
            // A second track of the same name is refused, since lines find their track by name.
            ok = parse_track(in, track) && find_track(score, track.name) < 0 && score.tracks.size() < 15;
            score.tracks.push_back(track);
        } else if (word == "drum") {
            int key = 0;
            ok = (in >> a >> b) && to_int(b, key, 27, 87);
            score.drums[a] = key;
        } else if (word == "phrase") {
            ok = (in >> a) && a.back() == ':';
            std::string rest;
            std::getline(in, rest);
            a.pop_back();
            // Repeating a phrase's name appends to it, so a long phrase can be spread over several
            // lines.
            auto& tokens = score.phrases[a];
            for (const std::string& t : tokenize(rest)) tokens.push_back(t);
        } else if (word == "section") {
            ok = static_cast<bool>(in >> a);
            score.sections.push_back({a, {}});
        } else if (word == "play") {
            while (in >> a) score.order.push_back(a);
        } else if (word.back() == ':' && !score.sections.empty()) {
            // A word ending in a colon is a track's line within the latest section; further lines
            // for the same track continue it.
            const int track = find_track(score, word.substr(0, word.size() - 1));
            ok = track >= 0;
            std::string rest;
            std::getline(in, rest);
            if (ok)
                for (const std::string& t : tokenize(rest)) score.sections.back().lines[track].push_back(t);
        } else ok = false;
        if (!ok) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    if (score.order.empty()) error = "no play line";
    return error.empty();
}

// Where one track stands while its tokens are played.
struct Voice {
    // The pointers are borrowed: the score and the track list must outlive the voice and must not
    // move.
    const Score* score = nullptr;
    const TrackSetup* setup = nullptr;
    MidiTrack* out = nullptr;
    std::uint32_t tick = 0, section_start = 0;
    // Length and velocity carry over from token to token, so a note without "/N" takes the length
    // of the one before. Length returns to a quarter at each section; velocity stays until the
    // next "vel=".
    int length = kTicksPerQuarter, velocity = 90, depth = 0;
    long steps = 0;  // tokens played: nested repeats must not run away
};

// The order settles what comes first within a tick: controllers -60, starting program -55, program
// changes -50, note offs 0, note ons 10.
void add(Voice& voice, std::uint32_t tick, int order, std::vector<std::uint8_t> bytes) {
    voice.out->events.push_back({tick, order, std::move(bytes)});
}

// Takes the "!" (accent) and "?" (soft) marks off the end of a word: the change in velocity.
int take_marks(std::string& word) {
    int change = 0;
    // The last character is kept even if it is a mark, so a word is not emptied. Marks add up:
    // "C4!!" gives 36, "C4!?" gives -10.
    while (word.size() > 1 && (word.back() == '!' || word.back() == '?')) {
        change += word.back() == '!' ? 18 : -28;
        word.pop_back();
    }
    return change;
}

// A note, rest or chord token: pitches, marks, then "/N" with an optional dot, or marks last.
bool play_note(Voice& voice, std::string token, int transpose, std::string& error) {
    int accent = take_marks(token);
    // The search starts at the closing bracket, so a slash inside a chord is not taken for its
    // length.
    const std::size_t slash = token.find('/', token.find(']') == std::string::npos ? 0 : token.find(']'));
    std::string head = token.substr(0, slash);
    if (slash != std::string::npos) {
        std::string len = token.substr(slash + 1);
        const bool dotted = !len.empty() && len.back() == '.';
        if (dotted) len.pop_back();
        int division = 0;
        // A whole note is 1920 ticks and must divide evenly, or tracks would drift apart by
        // rounding: "/3" gives 640, while "/7" is refused.
        if (!to_int(len, division, 1, 64) || (4 * kTicksPerQuarter) % division) {
            error = "bad length in '" + token + "'";
            return false;
        }
        // "/4" gives 480 * 2 / 2 = 480 and "/4." gives 480 * 3 / 2 = 720. Even the shortest,
        // "/64.", is exact: 30 becomes 45.
        voice.length = 4 * kTicksPerQuarter / division * (dotted ? 3 : 2) / 2;
    }
    accent += take_marks(head);
    if (head.size() > 1 && head.front() == '[' && head.back() == ']') head = head.substr(1, head.size() - 2);
    const int channel = voice.setup->channel;
    // Rounded to the nearest tick and at least 1, so the off comes after its on. With the gate at
    // most 1, it comes no later than the next note's start.
    const int gated = std::max(1, static_cast<int>(voice.length * voice.setup->gate + 0.5));
    for (std::string pitch : tokenize(head)) {
        const int own = take_marks(pitch);  // a mark on one note of a chord
        if (pitch == "r") continue;
        int key = 0;
        // Drum names are tried before note names and are not transposed, so a phrase can shift its
        // pitches without changing its drums.
        const auto drum = voice.score->drums.find(pitch);
        if (drum != voice.score->drums.end()) key = drum->second;
        else if (midi_note(pitch, key)) key += transpose;
        else {
            error = "unknown note '" + pitch + "'";
            return false;
        }
        if (key < 0 || key > 127) {
            error = "note out of range in '" + token + "'";
            return false;
        }
        const auto k = static_cast<std::uint8_t>(key);
        // The floor is 1 because a note on with velocity 0 means note off in MIDI.
        const auto velocity = static_cast<std::uint8_t>(std::clamp(voice.velocity + accent + own, 1, 127));
        add(voice, voice.tick, 10, {static_cast<std::uint8_t>(0x90 | channel), k, velocity});
        add(voice, voice.tick + gated, 0, {static_cast<std::uint8_t>(0x80 | channel), k, 64});
    }
    // Time moves on once per token, so the notes of a chord start together and a rest simply
    // leaves a gap.
    voice.tick += voice.length;
    return true;
}

// Declared ahead because phrases and token lists call each other.
bool play_tokens(Voice& voice, const std::vector<std::string>& tokens, int transpose, std::string& error);

// "@name", "@name+5", "@name-3*2": a phrase, transposed and repeated.
bool play_phrase(Voice& voice, const std::string& token, int transpose, std::string& error) {
    std::size_t end = 1;
    while (end < token.size() && token[end] != '+' && token[end] != '-' && token[end] != '*') ++end;
    const auto phrase = voice.score->phrases.find(token.substr(1, end - 1));
    int shift = 0, times = 1;
    const std::size_t star = token.find('*');
    // The depth limit ends a phrase that plays itself, directly or through others.
    bool ok = phrase != voice.score->phrases.end() && voice.depth < 8;
    // In "@riff-3*2" end is 5 and star is 7, so the name is "riff", the shift "-3" and the count
    // "2". A plus sign is stepped over, a minus is kept as part of the number.
    if (ok && end < star && end < token.size())
        ok = to_int(token.substr(end + (token[end] == '+'), star - end - (token[end] == '+')), shift, -48, 48);
    if (ok && star != std::string::npos) ok = to_int(token.substr(star + 1), times, 1, 64);
    if (!ok) {
        error = "bad phrase '" + token + "'";
        return false;
    }
    ++voice.depth;
    // Shifts of nested phrases add up: a phrase at +5 inside one at -3 sounds 2 semitones higher.
    for (int i = 0; ok && i < times; ++i) ok = play_tokens(voice, phrase->second, transpose + shift, error);
    --voice.depth;
    return ok;
}

bool play_tokens(Voice& voice, const std::vector<std::string>& tokens, int transpose, std::string& error) {
    // 4/4 gives 1920 ticks and 6/8 gives 1440.
    const std::uint32_t bar = 4 * kTicksPerQuarter * voice.score->beats / voice.score->unit;
    const auto channel = static_cast<std::uint8_t>(voice.setup->channel);
    for (const std::string& token : tokens) {
        int n = 0;
        // The count runs over the whole piece for each track. Depth alone is no bound on the work,
        // as repeats of up to 64 multiply at every level.
        if (++voice.steps > 1000000) {
            error = "too many notes";
            return false;
        }
        if (token == "|") {
            // A bar line takes no time; it only checks that the notes so far fill whole bars from
            // the section's start.
            if ((voice.tick - voice.section_start) % bar) {
                error = "a bar line falls inside a bar";
                return false;
            }
        } else if (token.rfind("prog=", 0) == 0 && to_int(token.substr(5), n, 1, 128)) {
            // Order -50 puts the change before notes starting on the same tick and, at tick 0,
            // after the track's own program. A number out of range fails the condition and ends up
            // in play_note, which reports an unknown note.
            add(voice, voice.tick, -50, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(n - 1)});
        } else if (token.rfind("vel=", 0) == 0 && to_int(token.substr(4), n, 1, 127)) {
            voice.velocity = n;
        } else if (token[0] == '@') {
            if (!play_phrase(voice, token, transpose, error)) return false;
        } else if (!play_note(voice, token, transpose, error)) {
            return false;
        }
    }
    return true;
}

// Sets the channel up at tick 0, ahead of the first note: volume, pan, reverb and chorus sends,
// then the program.
std::vector<MidiEvent> track_start(const TrackSetup& t) {
    const auto c = static_cast<std::uint8_t>(t.channel);
    auto u = [](int v) { return static_cast<std::uint8_t>(v); };
    return {{0, -60, {u(0xB0 | c), 7, u(t.volume)}},
            {0, -60, {u(0xB0 | c), 10, u(t.pan)}},
            {0, -60, {u(0xB0 | c), 91, u(t.reverb)}},
            {0, -60, {u(0xB0 | c), 93, u(t.chorus)}},
            {0, -55, {u(0xC0 | c), u(t.program)}}};
}

// Plays the sections in order; every track ends exactly on the last bar line.
bool render_score(const Score& score, std::vector<MidiTrack>& tracks, std::uint32_t& end, std::string& error) {
    const std::uint32_t bar = 4 * kTicksPerQuarter * score.beats / score.unit;
    // Microseconds per quarter note: 120 gives 500000. The slowest tempo, 20, gives 3000000, which
    // fits the event's three bytes.
    const auto tempo = static_cast<std::uint32_t>(60000000 / score.tempo);
    auto u = [](std::uint32_t v) { return static_cast<std::uint8_t>(v); };
    const int log2_unit = score.unit == 1 ? 0 : score.unit == 2 ? 1 : score.unit == 4 ? 2 : score.unit == 8 ? 3 : 4;
    // The first track holds only meter, key and tempo, so score track i lands at tracks[i + 1].
    // Flats reach the key event as a two's complement byte: -2 becomes 0xFE.
    tracks.push_back({"Crisis on Kelvora",
                      {{0, 0, {0xFF, 0x58, 4, u(score.beats), u(log2_unit), 24, 8}},
                       {0, 0, {0xFF, 0x59, 2, u(score.sharps), 0}},
                       {0, 0, {0xFF, 0x51, 3, u(tempo >> 16), u(tempo >> 8), u(tempo)}}}});
    std::vector<Voice> voices(score.tracks.size());
    for (std::size_t i = 0; i < score.tracks.size(); ++i) {
        tracks.push_back({score.tracks[i].name, track_start(score.tracks[i])});
        voices[i].velocity = score.tracks[i].velocity;
    }
    // A separate loop, run once the track list is complete: adding a track could move the list and
    // leave earlier voices with dangling pointers.
    for (std::size_t i = 0; i < score.tracks.size(); ++i)
        voices[i] = {&score, &score.tracks[i], &tracks[i + 1], 0, 0, kTicksPerQuarter, voices[i].velocity, 0, 0};
    end = 0;
    for (const std::string& name : score.order) {
        const Section* section = nullptr;
        // There is no break, so of two sections with the same name the later one plays.
        for (const Section& s : score.sections)
            if (s.name == name) section = &s;
        if (!section) {
            error = "no section " + name;
            return false;
        }
        std::uint32_t length = 0;
        for (const auto& [index, tokens] : section->lines) {
            Voice& voice = voices[index];
            // Each track is set to the section's start, which also brings along those that sat out
            // earlier sections.
            voice.tick = voice.section_start = end;
            voice.length = kTicksPerQuarter;
            if (!play_tokens(voice, tokens, 0, error)) {
                error = name + ", " + score.tracks[index].name + ": " + error;
                return false;
            }
            const std::uint32_t played = voice.tick - end;
            // A line with no notes or rests, such as a lone "vel=", has length 0 and is exempt.
            // The first line with a length sets what the others must match.
            if (played && length && played != length) {
                error = name + ", " + score.tracks[index].name + ": not as long as the other tracks";
                return false;
            }
            if (played) length = played;
        }
        // Also catches a section in which nothing is played. Whole bars here keep the next section
        // starting on a bar line.
        if (length == 0 || length % bar) {
            error = "section " + name + " is not a whole number of bars";
            return false;
        }
        end += length;
    }
    return true;
}

}  // namespace

// Reads, parses and renders before anything is written, so a score with an error leaves the target
// untouched. Each failure is reported on stderr.
bool make_music(const fs::path& assets, const fs::path& out) {
    const fs::path source = assets / "music" / "tune.txt";
    const fs::path target = out / "music" / "tune.mid";
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", source.string().c_str());
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Score score;
    std::vector<MidiTrack> tracks;
    std::uint32_t end = 0;
    std::string error;
    if (!parse_score(text, score, error) || !render_score(score, tracks, end, error)) {
        std::fprintf(stderr, "assetgen: %s: %s\n", source.string().c_str(), error.c_str());
        return false;
    }
    const std::vector<std::uint8_t> bytes = write_midi_file(kTicksPerQuarter, std::move(tracks), end);
    if (!write_file(target, bytes)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", target.string().c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
