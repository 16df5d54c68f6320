// Start-up from the first instruction to the first title menu (the sound effects loaded among
// the rest), and the music switch.
#pragma once

#include <array>
#include <string_view>

#include "platform/graphics.hpp"
#include "platform/sound.hpp"

namespace game {

inline constexpr const char* SongPath = "music\\tune.mid";
inline constexpr int SongVolume = 60;

inline constexpr std::string_view GameTitle = "Crisis on Kelvora [v0.5b (15/08/2014)]";

// The game flow's 32x32 pictures: 0 outline cursor, 1 target cursor, 5 movement upgrade icon,
// 6 ice weapon icon; the others stay light green and are never drawn.
inline constexpr int PictureCount = 7;
inline constexpr int PictureMoveIcon = 5;
inline constexpr int PictureIceIcon = 6;
struct PicturePath {
    int entry;
    const char* path;
};
inline constexpr std::array<PicturePath, 4> PicturePaths = {{
    {0, "gfx\\cursors\\outline.bmp"},
    {1, "gfx\\cursors\\target.bmp"},
    {5, "gfx\\items\\move.bmp"},
    {6, "gfx\\items\\ice.bmp"},
}};

extern platform::FMUSIC_MODULE* Song;
extern int MusicOn;
extern std::array<platform::Image, PictureCount> Pictures;

// The window title: the game's name and version, a space and our web address.
std::string_view window_title();

// What the player chose before the game started (options, settings); the defaults are the
// game as its rules say.
struct StartChoices {
    bool music = true;  // the music plays from the start (M switches it either way)
    bool sound = true;  // false: no sound device at all, every effect and the music silent
};

// Everything up to the title cycle. False when no window could be opened (the platform has
// said why on stderr); the sound library is closed again then.
bool start_up(const StartChoices& choices = {});
// M released: stops the music or starts it again, and tells the keeper.
void switch_music();
// Called with the music's new state each time the player switches it (the shell keeps it for the
// next run); none by default.
void set_music_keeper(void (*keep)(bool on));

}  // namespace game
