// Feeds arbitrary bytes to the message catalogue's reader and, when it takes them, looks every
// text up and fills it: reading must stay inside the bytes, a plural formula must give a form that
// exists for any count, and no text is ever taken as a format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/message_catalogue.hpp"
#include "ui/language.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    formats::MessageCatalogue catalogue;
    std::string why;
    if (!formats::read_message_catalogue({data, size}, catalogue, why)) return 0;
    for (long long n : {0LL, 1LL, 2LL, 5LL, 11LL, 22LL, 101LL, 1000000007LL, -3LL})
        if (formats::plural_form(catalogue.plural, n) >= catalogue.plural.forms) __builtin_trap();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!ui::use_catalogue_bytes("de", bytes, why)) return 0;
    for (const auto& [key, forms] : catalogue.entries) {
        const std::string shown = ui::fill(ui::tr(key), {{"count", "12"}, {"name", "%s%n"}});
        (void)shown;
        (void)ui::trn(key, key, 3);
    }
    ui::use_language("en", why);
    return 0;
}
