// Reading a SoundFont 2 file: the RIFF lists, the preset, instrument and sample tables, and
// the format's rules on each.
#include "support/soundfont_reader.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <tuple>

namespace support {
namespace {

// Least significant byte first, so the loop runs from the last byte down: 34 12 gives 0x1234.
// Reads past the end throw std::out_of_range.
std::uint32_t le(const std::vector<std::uint8_t>& d, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | d.at(at + i);
    return v;
}

// Names sit in fixed-width fields padded with zeros. The text stops at the first zero; a field
// without one is kept whole.
std::string text(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t n) {
    std::string s(d.begin() + at, d.begin() + at + n);
    return s.substr(0, s.find('\0'));
}

// The chunks of a RIFF list body: id -> (offset of the data, size), in file order.
std::vector<std::tuple<std::string, std::size_t, std::size_t>> chunks(const std::vector<std::uint8_t>& d,
                                                                      std::size_t at, std::size_t end) {
    std::vector<std::tuple<std::string, std::size_t, std::size_t>> out;
    while (at + 8 <= end) {
        const std::size_t size = le(d, at + 4, 4);
        // This leaves read_soundfont as an exception and is not added to the faults: with a wrong
        // size there is no telling where the next chunk starts.
        if (at + 8 + size > end) throw std::runtime_error("a chunk runs past its list");
        out.emplace_back(text(d, at, 4), at + 8, size);
        // Chunks are padded to an even length and the pad byte is not in the size: a chunk of 5
        // bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return out;
}

// The zones of entries whose records (size `record`) hold a bag index at `bag_at`, checking
// the bag and generator indices climb and end where the terminal records say.
template <typename Entry>
void read_zones(Sf2& f, const std::vector<std::uint8_t>& d, std::size_t headers, std::size_t header_count,
                std::size_t record, std::size_t bag_at, std::size_t bags, std::size_t bag_count, std::size_t gens,
                std::size_t gen_count, std::vector<Entry>& entries, const std::string& what) {
    // A record holds only where its zones start; they end where the next record's start. With bag
    // indices 0, 2, 5 the first entry owns bags 0 and 1, the second 2 to 4, and the 5 belongs to
    // the terminal record. Bags point into the generators the same way.
    auto bag = [&](std::size_t i) { return le(d, headers + i * record + bag_at, 2); };
    auto gen = [&](std::size_t b) { return le(d, bags + b * 4, 2); };
    if (bag(header_count - 1) != bag_count - 1) f.faults.push_back(what + ": the terminal record's bag index is wrong");
    if (gen(bag_count - 1) != gen_count - 1) f.faults.push_back(what + ": the terminal bag's generator index is wrong");
    if (le(d, gens + (gen_count - 1) * 4, 4) != 0) f.faults.push_back(what + ": the terminal generator is not zero");
    // The terminal record gets no entry, so entries must already hold header_count - 1 elements
    // when this runs.
    for (std::size_t i = 0; i + 1 < header_count; ++i) {
        // Tested before the bags are walked, as the upper bound keeps gen(b + 1) inside the bag
        // table. On a fault the zones read so far stay in the entries.
        if (bag(i) > bag(i + 1) || bag(i + 1) > bag_count - 1) {
            f.faults.push_back(what + ": bag indices out of order");
            return;
        }
        for (std::size_t b = bag(i); b < bag(i + 1); ++b) {
            if (gen(b) > gen(b + 1) || gen(b + 1) > gen_count - 1) {
                f.faults.push_back(what + ": generator indices out of order");
                return;
            }
            Sf2Zone zone;
            // A generator is four bytes: its number, then its amount. Equal indices give a zone
            // with no generators, which is still added so that zone numbers match the file.
            for (std::size_t g = gen(b); g < gen(b + 1); ++g)
                zone.generators.emplace_back(le(d, gens + g * 4, 2), le(d, gens + g * 4 + 2, 2));
            entries[i].zones.push_back(zone);
        }
    }
}

// The format's order of generators in a zone: keyRange first, velRange next, the link
// (instrument or sampleID) last; a zone without a link is global and only allowed first.
void check_zone_order(Sf2& f, const std::string& owner, const std::vector<Sf2Zone>& zones, std::uint16_t link,
                      std::size_t targets) {
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const auto& g = zones[z].generators;
        const std::string where = owner + " zone " + std::to_string(z);
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (g[i].first == kKeyRangeGen && i != 0) f.faults.push_back(where + ": keyRange is not first");
            // velRange may stand first when the zone has no keyRange; otherwise it must be second,
            // straight after it.
            if (g[i].first == kVelRangeGen && !(i == 0 || (i == 1 && g[0].first == kKeyRangeGen)))
                f.faults.push_back(where + ": velRange is not first after keyRange");
            if (g[i].first == link && i + 1 != g.size()) f.faults.push_back(where + ": the link is not last");
        }
        // An empty zone counts as unlinked, so it passes only as zone 0.
        const bool linked = !g.empty() && g.back().first == link;
        if (!linked && z != 0) f.faults.push_back(where + ": a zone without a link after the first");
        if (linked && g.back().second >= targets) f.faults.push_back(where + ": links to nothing");
    }
}

}  // namespace

// Most broken rules are gathered in faults, so one reading can report several. A fault that makes
// later offsets unreliable returns early with what has been read, and a chunk or read past its
// bounds throws.
Sf2 read_soundfont(const std::filesystem::path& file) {
    Sf2 f;
    std::ifstream in(file, std::ios::binary);
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto& d = f.bytes;
    // The RIFF size leaves out the id and the size field itself, so a file of 1000 bytes must say
    // 992. The length test comes first because the other tests read the first 12 bytes.
    if (d.size() < 12 || text(d, 0, 4) != "RIFF" || text(d, 8, 4) != "sfbk" || le(d, 4, 4) + 8 != d.size()) {
        f.faults.push_back("not a RIFF sfbk file of the size it says");
        return f;
    }
    std::map<std::string, std::pair<std::size_t, std::size_t>> pdta;
    std::vector<std::string> lists, tables;
    for (const auto& [id, at, size] : chunks(d, 12, d.size())) {
        // A top-level chunk that is not a LIST goes in under its own id, so the comparison with
        // the three expected lists fails.
        const std::string type = id == "LIST" ? text(d, at, 4) : id;
        lists.push_back(type);
        for (const auto& [sub, sub_at, sub_size] : chunks(d, at + 4, at + size)) {
            // ifil is two 16-bit numbers and not text: 02 00 04 00 becomes "2.4".
            if (type == "INFO")
                f.info[sub] = sub == "ifil"
                                  ? std::to_string(le(d, sub_at, 2)) + "." + std::to_string(le(d, sub_at + 2, 2))
                                  : text(d, sub_at, sub_size);
            // Sample points are signed 16-bit values; an odd last byte is left out.
            if (type == "sdta" && sub == "smpl")
                for (std::size_t i = 0; i + 1 < sub_size; i += 2)
                    f.points.push_back(static_cast<std::int16_t>(le(d, sub_at + i, 2)));
            if (type == "pdta") {
                tables.push_back(sub);
                pdta[sub] = {sub_at, sub_size};
            }
        }
    }
    if (lists != std::vector<std::string>{"INFO", "sdta", "pdta"})
        f.faults.push_back("the lists are not INFO, sdta, pdta");
    const std::vector<std::string> order = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    const std::map<std::string, std::size_t> sizes = {{"phdr", 38}, {"pbag", 4},  {"pmod", 10},
                                                      {"pgen", 4},  {"inst", 22}, {"ibag", 4},
                                                      {"imod", 10}, {"igen", 4},  {"shdr", 46}};
    // Past this test all nine tables are known to be there and no others, which the lookups by
    // name below rely on: sizes.at would throw on an unknown table.
    if (tables != order) {
        f.faults.push_back("pdta's tables are not in the format's order");
        return f;
    }
    std::map<std::string, std::size_t> count;
    for (const auto& [name, where] : pdta) {
        // The counts include the terminal record: a phdr of 76 bytes is 2 records, one preset and
        // its end mark.
        count[name] = where.second / sizes.at(name);
        if (where.second % sizes.at(name) || count[name] < 1) f.faults.push_back(name + ": not whole records");
    }
    // The code below reads record count - 1 of each table, which needs at least one whole record.
    // Faults found earlier, such as lists out of order, also end the reading here; later ones only
    // add up.
    if (!f.faults.empty()) return f;
    // Of the modulators only the terminal record is looked at: all 10 of its bytes must be zero.
    for (const char* table : {"pmod", "imod"})
        for (std::size_t i = 0; i < 10; ++i)
            if (d[pdta[table].first + (count[table] - 1) * 10 + i])
                f.faults.push_back(std::string(table) + ": the terminal modulator is not zero");

    const std::size_t phdr = pdta["phdr"].first, inst = pdta["inst"].first, shdr = pdta["shdr"].first;
    if (text(d, phdr + (count["phdr"] - 1) * 38, 20) != "EOP") f.faults.push_back("phdr: no EOP record");
    if (text(d, inst + (count["inst"] - 1) * 22, 20) != "EOI") f.faults.push_back("inst: no EOI record");
    if (text(d, shdr + (count["shdr"] - 1) * kShdrSize, 20) != "EOS") f.faults.push_back("shdr: no EOS record");
    // The presets are made with no zones, one for each record but the last; read_zones fills them
    // in below by the same index. Instruments work the same way.
    for (std::size_t i = 0; i + 1 < count["phdr"]; ++i)
        f.presets.push_back(
            {text(d, phdr + i * 38, 20), int(le(d, phdr + i * 38 + 20, 2)), int(le(d, phdr + i * 38 + 22, 2)), {}});
    for (std::size_t i = 0; i + 1 < count["inst"]; ++i) f.instruments.push_back({text(d, inst + i * 22, 20), {}});
    f.sample_headers = shdr;
    for (std::size_t i = 0; i + 1 < count["shdr"]; ++i) {
        const std::size_t at = shdr + i * kShdrSize;
        // The pitch correction at byte 41 is signed, so 0xFB reads as -5. The 16-bit sample link
        // at byte 42 is passed over.
        f.samples.push_back({text(d, at, 20), le(d, at + 20, 4), le(d, at + 24, 4), le(d, at + 28, 4),
                             le(d, at + 32, 4), le(d, at + 36, 4), d[at + 40], static_cast<std::int8_t>(d[at + 41]),
                             int(le(d, at + 44, 2))});
    }
    read_zones(f, d, phdr, count["phdr"], 38, 24, pdta["pbag"].first, count["pbag"], pdta["pgen"].first, count["pgen"],
               f.presets, "presets");
    read_zones(f, d, inst, count["inst"], 22, 20, pdta["ibag"].first, count["ibag"], pdta["igen"].first, count["igen"],
               f.instruments, "instruments");
    // Links can be checked only once every table is read: a preset's zones must name an existing
    // instrument, an instrument's zones an existing sample.
    for (const Sf2Preset& p : f.presets)
        check_zone_order(f, "preset " + p.name, p.zones, kInstrumentGen, f.instruments.size());
    for (const Sf2Instrument& i : f.instruments)
        check_zone_order(f, "instrument " + i.name, i.zones, kSampleIdGen, f.samples.size());
    return f;
}

// A range packs its lowest value in the low byte and its highest in the high byte, both included:
// 0x7F3C covers 60 to 127. The first generator of that number decides, and a zone without one
// covers everything.
bool in_range(const Sf2Zone& zone, std::uint16_t oper, int value) {
    for (const auto& [o, amount] : zone.generators)
        if (o == oper) return (amount & 0xFF) <= value && value <= (amount >> 8);
    return true;
}

// Only the last generator can be the link, the same rule as in check_zone_order; -1 marks a zone
// without one, such as a global zone.
int link_of(const Sf2Zone& zone, std::uint16_t link) {
    return !zone.generators.empty() && zone.generators.back().first == link ? zone.generators.back().second : -1;
}

// Follows a note as a synthesiser would: preset, preset zone, instrument, instrument zone, with
// key and velocity inside the ranges at both levels. The first fit in file order is returned, so
// further layers on the same note are not reported. When an instrument has no fitting zone the
// search goes on with the next preset zone.
int sample_for(const Sf2& f, int bank, int program, int key, int velocity) {
    for (const Sf2Preset& p : f.presets) {
        if (p.bank != bank || p.program != program) continue;
        for (const Sf2Zone& pz : p.zones) {
            const int instrument = link_of(pz, kInstrumentGen);
            if (instrument < 0 || !in_range(pz, kKeyRangeGen, key) || !in_range(pz, kVelRangeGen, velocity)) continue;
            for (const Sf2Zone& iz : f.instruments.at(instrument).zones) {
                const int sample = link_of(iz, kSampleIdGen);
                if (sample >= 0 && in_range(iz, kKeyRangeGen, key) && in_range(iz, kVelRangeGen, velocity))
                    return sample;
            }
        }
    }
    return -1;
}

}  // namespace support
