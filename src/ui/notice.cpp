// The notice panel, drawn as the platform's frame overlay.
#include "ui/notice.hpp"

#include <algorithm>

#include "formats/utf8.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "ui/read_aloud.hpp"
#include "ui/widgets.hpp"

namespace ui {
namespace {

constexpr int LongestLine = 76;  // characters of the built-in font across the panel

struct Notice {
    std::string title;
    std::string line;
    int frames_left = 0;
};
Notice notice;

bool draw_notice() {
    if (notice.frames_left <= 0) return false;
    const int width = std::max(platform::text_width(notice.title), platform::text_width(notice.line)) + 8;
    const int x = (platform::ScreenWidth - width) / 2;
    constexpr int y = 8;
    draw_panel(x, y, width, 36, notice.title);
    platform::draw_text(x + 4, y + 19, notice.line, platform::White);
    return --notice.frames_left > 0;
}

}  // namespace

std::string shorten_middle(std::string_view text, std::size_t columns) {
    const std::size_t units = formats::text_units(text);
    if (units <= columns) return std::string(text);
    if (columns < 5) return std::string(formats::first_units(text, columns));
    const std::size_t tail = (columns - 3) / 2;
    const std::size_t head = columns - 3 - tail;
    return std::string(formats::first_units(text, head)) + "..." +
           std::string(text.substr(formats::first_units(text, units - tail).size()));
}

void show_notice(std::string_view title, std::string_view line) {
    notice.title = shorten_middle(title, LongestLine);
    notice.line = shorten_middle(line, LongestLine);
    notice.frames_left = NoticeFrames;
    platform::set_frame_overlay(&draw_notice);
    say(title);
}

bool notice_showing() { return notice.frames_left > 0; }

}  // namespace ui
