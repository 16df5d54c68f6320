// Start-up in its fixed order and the music switch.
#include "game/startup.hpp"

#include <string>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "challenges/destinations.hpp"
#include "game/game_state.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "platform/sound_effects.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/hud.hpp"
#include "ui/title.hpp"
#include "world/map_grid.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace game {

platform::FMUSIC_MODULE* Song = nullptr;
int MusicOn = 1;
std::array<platform::Image, PictureCount> Pictures{};

static void (*music_keeper)(bool on) = nullptr;

std::string_view window_title() {
    static const std::string title = std::string(GameTitle) + " " + std::string(ui::WebAddress);
    return title;
}

static void zero_tables() {
    challenges::TeleportDestinations = {};
    world::zero_map_grid();
    actors::zero_roster();
    ui::ActionBar = {};
}

static void load_pictures() {
    for (auto& picture : Pictures) picture = platform::create_image(32, 32, platform::UnloadedGreen);
    for (const auto& entry : PicturePaths) platform::load_bmp(entry.path, Pictures[entry.entry]);
}

static void start_other_modules() {
    ui::load_font();
    ui::init_star_field();
    ui::init_action_bar();
    actors::load_player_pictures();
    world::init_snow();
    challenges::clear_destinations();
    actors::load_enemy_pictures();
    world::load_tile_pictures();
    ui::load_title_graphics();
}

bool start_up(const StartChoices& choices) {
    // Without sound nothing is opened or loaded: every handle stays null and plays silence.
    if (choices.sound) {
        platform::FSOUND_Init(44100, 8, 0);
        platform::load_sound_effects();
    }
    MusicOn = choices.music ? 1 : 0;
    Song = choices.sound ? platform::FMUSIC_LoadSong(SongPath) : nullptr;
    platform::FMUSIC_SetMasterVolume(Song, SongVolume);
    platform::set_window_title(window_title());
    if (!platform::open_screen()) {
        platform::FSOUND_Close();
        return false;
    }
    platform::seed_random_from_clock();
    zero_tables();
    reset_game_state();
    load_pictures();
    start_other_modules();
    Difficulty = 1;
    if (MusicOn == 1) platform::FMUSIC_PlaySong(Song);
    return true;
}

void switch_music() {
    if (MusicOn == 1) {
        MusicOn = 0;
        platform::FMUSIC_StopAllSongs();
    } else {
        MusicOn = 1;
        platform::FMUSIC_PlaySong(Song);
    }
    if (music_keeper) music_keeper(MusicOn == 1);
}

void set_music_keeper(void (*keep)(bool on)) { music_keeper = keep; }

}  // namespace game
