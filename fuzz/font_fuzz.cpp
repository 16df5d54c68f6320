// Feeds arbitrary font pictures through the bitmap font, as its ASCII picture and as its letters'
// picture: loading, tinting, measuring and drawing must stay inside the pictures, their header
// rows and the screen.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "ui/bitmap_font.hpp"

namespace {

std::string Folder;

std::string fuzz_folder() { return Folder; }

void install_once() {
    if (!Folder.empty()) return;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvora_font_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "fonts");
    Folder = folder.string() + "/";
    platform::Host host = platform::null_host();
    host.program_folder = fuzz_folder;
    platform::install_host(host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    install_once();
    for (const char* name : {"fonts/arial_16_white.bmp", "fonts/arial_16_letters.bmp"}) {
        std::ofstream file(Folder + name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    ui::load_font();

    std::string all(256, '\0');
    for (int c = 0; c < 256; ++c) all[std::size_t(c)] = char(c);
    const int width = ui::font_text_width(all);
    if (width < 0) std::abort();

    ui::tint_font(255, 255, 255);
    if (ui::font_text_width(all) != width) std::abort();  // tinting never touches the header

    ui::draw_font_text(0, 0, all);
    ui::draw_font_text(-300, -10, all);
    ui::draw_font_text(630, 470, "Kelvora!");
    ui::draw_font_text_centred(232, "Thank you for playing!");
    ui::draw_font_text_centred(-5, all);
    // Źdźbło, Ґанок, a dash, and a letter no picture has.
    const std::string letters = "\xC5\xB9" "d\xC5\xBA" "b\xC5\x82" "o \xD2\x90\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xBA \xE2\x80\x94 \xE4\xB8\xAD";
    const int letters_width = ui::font_text_width(letters);
    if (letters_width < 0) std::abort();
    ui::tint_font(0, 200, 0);
    if (ui::font_text_width(letters) != letters_width) std::abort();
    ui::draw_font_text(600, 470, letters);
    ui::draw_font_text(-20, 3, letters);
    return 0;
}
