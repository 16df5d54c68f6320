// Feeds arbitrary bytes as a player's name: what is shown is composed UTF-8 of at most the
// limit's characters, with no control character, the same when cleaned again, one player with
// the bytes it came from; the folder is safe whenever there is a player.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/unicode.hpp"
#include "practice/player.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const std::string shown = practice::clean_player_name(name);
    require(formats::is_valid_utf8(shown));
    require(formats::code_point_count(shown) <= practice::PlayerNameLimit);
    require(formats::to_nfc(shown) == shown);
    require(practice::clean_player_name(shown) == shown);
    for (const unsigned char c : shown) require(c >= 32 && c != 127);
    require(shown.empty() || (shown.front() != ' ' && shown.back() != ' '));
    require(practice::same_player_name(name, shown));
    const std::string folder = practice::player_folder_name(name);
    require(folder.empty() == !practice::is_player_name(name));
    require(folder.empty() || practice::is_player_folder_name(folder));
    return 0;
}
