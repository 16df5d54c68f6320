// Our SoundFont 2.01 writer: the RIFF chunks, the pdta tables and their terminal records.
#include "soundfont_writer.hpp"

#include <algorithm>

namespace assetgen::sf2 {

namespace {

// Serialises a SoundFont held in memory into the bytes of one RIFF file, or returns nothing and an
// error message. Sample points are laid out first, because the sample headers need their
// positions. Presets and instruments then become flat tables linked by index: a preset or
// instrument names its first zone, a zone its first generator, and a terminal record closes each
// table. Zones are sorted and checked just before they are written. Finally the tables are wrapped
// in chunks, lists and the outer RIFF chunk, from the inside out, since each size precedes its
// body.
constexpr std::size_t kNameBytes = 20;
constexpr std::size_t kZeroPointsAfterSample = 46;  // the format's guard after every sample
constexpr std::uint16_t kMonoSample = 1;

// A growing buffer of little-endian output, whatever the machine's own byte order: 0x1234 is
// stored as 34 12.
class Bytes {
  public:
    void u8(std::uint8_t v) { data_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // The array type accepts only four-letter literals; their terminating zero is not written.
    void tag(const char (&id)[5]) { data_.insert(data_.end(), id, id + 4); }
    void name(const std::string& text) {  // a fixed 20-byte field, zero-padded
        for (std::size_t i = 0; i < kNameBytes; ++i) u8(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
    void append(const Bytes& other) { data_.insert(data_.end(), other.data_.begin(), other.data_.end()); }
    std::size_t size() const { return data_.size(); }
    std::vector<std::uint8_t>& data() { return data_; }

    // A chunk: its id, its size and its body, padded to an even length.
    void chunk(const char (&id)[5], const Bytes& body) {
        tag(id);
        u32(static_cast<std::uint32_t>(body.size()));
        append(body);
        // The pad byte is not counted in the size field: a body of 5 bytes is stored with size 5
        // but takes up 6.
        if (body.size() % 2) u8(0);
    }
    void list(const char (&type)[5], const Bytes& body) {
        // The type tag is part of the list's body, so the list's size includes its 4 bytes.
        Bytes inner;
        inner.tag(type);
        inner.append(body);
        chunk("LIST", inner);
    }

  private:
    std::vector<std::uint8_t> data_;
};

// A zero-terminated INFO string, padded to an even length.
Bytes info_text(const std::string& text) {
    Bytes b;
    for (char c : text) b.u8(static_cast<std::uint8_t>(c));
    b.u8(0);
    // Here the padding belongs to the string and is counted in the chunk's size: "assetgen" takes
    // 8 bytes, 9 with its zero, 10 when padded.
    if (b.size() % 2) b.u8(0);
    return b;
}

// Key range comes first, velocity range next and the link last; everything else shares the place
// between.
int rank(Gen oper) {
    if (oper == Gen::KeyRange) return 0;
    if (oper == Gen::VelRange) return 1;
    if (oper == Gen::SampleId || oper == Gen::Instrument) return 3;
    return 2;
}

// The zone's generators in the order the format requires.
std::vector<Generator> ordered(const Zone& zone) {
    std::vector<Generator> g = zone.generators;
    // A stable sort keeps generators of equal rank in the order the caller added them.
    std::stable_sort(g.begin(), g.end(),
                     [](const Generator& a, const Generator& b) { return rank(a.oper) < rank(b.oper); });
    return g;
}

// Checks a zone ends in its one link (sampleID or instrument) to an existing entry.
bool check_zone(const std::vector<Generator>& g, Gen link, std::size_t count, const std::string& owner,
                std::string& error) {
    const auto links = std::count_if(g.begin(), g.end(), [&](const Generator& x) { return x.oper == link; });
    const auto misplaced = std::count_if(g.begin(), g.end(), [&](const Generator& x) {
        return x.oper == (link == Gen::SampleId ? Gen::Instrument : Gen::SampleId);
    });
    // Amounts are unsigned here, so a link built from a negative index such as -1 reads as 65535
    // and is refused unless that many entries exist.
    if (g.empty() || links != 1 || misplaced != 0 || g.back().oper != link || g.back().amount >= count) {
        error = owner + ": a zone must end in one link to an existing " +
                (link == Gen::SampleId ? std::string("sample") : std::string("instrument"));
        return false;
    }
    return true;
}

bool check_name(const std::string& name, std::string& error) {
    // At most 19 characters, so the 20-byte field still ends in a zero.
    if (name.empty() || name.size() >= kNameBytes) {
        error = "the name '" + name + "' must have 1 to 19 characters";
        return false;
    }
    return true;
}

}  // namespace

Generator value(Gen oper, int amount) {
    // Negative amounts are kept as two's complement bits: -1200 is stored as 64336. Amounts beyond
    // 16 bits are clamped rather than wrapped.
    return {oper, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(amount, -32768, 32767)))};
}

Generator range(Gen oper, int low, int high) {
    // The low key goes in the low byte and the high key in the high byte: 60 to 71 gives 71 * 256
    // + 60 = 18236.
    return {oper, static_cast<std::uint16_t>(std::clamp(low, 0, 127) | std::clamp(high, 0, 127) << 8)};
}

// An empty result means failure, with the reason in error; error is not touched on success.
std::vector<std::uint8_t> write_soundfont(const SoundFont& font, std::string& error) {
    if (font.samples.empty() || font.instruments.empty() || font.presets.empty()) {
        error = "a SoundFont needs samples, instruments and presets";
        return {};
    }
    if (font.samples.size() > 65535 || font.instruments.size() > 65535) {
        error = "too many samples or instruments";
        return {};
    }

    // sdta: every sample's points and the zero guard after them
    Bytes smpl;
    std::vector<std::uint32_t> starts;
    for (const Sample& s : font.samples) {
        if (!check_name(s.name, error)) return {};
        // Needs at least 48 points and a loop of at least 32 that ends within them. Samples that
        // do not loop must still carry such loop points.
        if (s.points.size() < 48 || s.loop_start + 32 > s.loop_end || s.loop_end > s.points.size() ||
            s.root_key > 127 || (s.rate != 32000 && s.rate != 44100)) {
            error = "sample " + s.name + ": too short, a loop outside it, or a bad key or rate";
            return {};
        }
        // Positions count 16-bit points, not bytes, and include the guards: after a first sample
        // of 1000 points, the second starts at 1046.
        starts.push_back(static_cast<std::uint32_t>(smpl.size() / 2));
        for (std::int16_t p : s.points) smpl.u16(static_cast<std::uint16_t>(p));
        for (std::size_t i = 0; i < kZeroPointsAfterSample; ++i) smpl.u16(0);
    }

    // pdta: presets, their zones, instruments, their zones, sample headers
    Bytes phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    // Pointers are sorted by bank and then program, which leaves the caller's font unchanged.
    // Presets can be reordered freely here because no table refers to them by index.
    std::vector<const Preset*> presets;
    for (const Preset& p : font.presets) presets.push_back(&p);
    std::stable_sort(presets.begin(), presets.end(), [](const Preset* a, const Preset* b) {
        return a->bank != b->bank ? a->bank < b->bank : a->program < b->program;
    });
    // Running totals of the zones and generators written so far; each record stores them before
    // its own are added, which makes them the index of its first entry.
    std::uint16_t bags = 0, gens = 0;
    for (const Preset* p : presets) {
        if (!check_name(p->name, error)) return {};
        if (p->program < 0 || p->program > 127 || p->bank < 0 || p->bank > 128 || p->zones.empty()) {
            error = "preset " + p->name + ": a bad program or bank, or no zones";
            return {};
        }
        phdr.name(p->name);
        phdr.u16(static_cast<std::uint16_t>(p->program));
        phdr.u16(static_cast<std::uint16_t>(p->bank));
        phdr.u16(bags);
        phdr.u32(0);  // library, genre, morphology: reserved
        phdr.u32(0);
        phdr.u32(0);
        for (const Zone& z : p->zones) {
            const std::vector<Generator> g = ordered(z);
            if (!check_zone(g, Gen::Instrument, font.instruments.size(), "preset " + p->name, error)) return {};
            pbag.u16(gens);
            // The modulator index stays 0 because no modulators are written, only the terminal
            // record.
            pbag.u16(0);
            for (const Generator& x : g) {
                pgen.u16(static_cast<std::uint16_t>(x.oper));
                pgen.u16(x.amount);
            }
            gens = static_cast<std::uint16_t>(gens + g.size());
            ++bags;
        }
    }
    phdr.name("EOP");
    // The terminal record holds the final zone count. A reader finds the end of one preset's zones
    // from the next record's start, so without it the last preset would have no end.
    for (int i = 0; i < 3; ++i) phdr.u16(i == 2 ? bags : 0);
    for (int i = 0; i < 3; ++i) phdr.u32(0);
    pbag.u16(gens);
    pbag.u16(0);
    // One modulator record is 10 bytes; this all-zero one is the table's terminator.
    for (int i = 0; i < 5; ++i) pmod.u16(0);
    pgen.u32(0);

    // The instrument tables are separate from the preset ones, so their indices start again at 0.
    bags = gens = 0;
    // Instruments and samples are written in the font's own order, since presets and zones link to
    // them by position; sorting them would break those links.
    for (const Instrument& in : font.instruments) {
        if (!check_name(in.name, error)) return {};
        if (in.zones.empty()) {
            error = "instrument " + in.name + " has no zones";
            return {};
        }
        inst.name(in.name);
        inst.u16(bags);
        for (const Zone& z : in.zones) {
            const std::vector<Generator> g = ordered(z);
            if (!check_zone(g, Gen::SampleId, font.samples.size(), "instrument " + in.name, error)) return {};
            ibag.u16(gens);
            ibag.u16(0);
            for (const Generator& x : g) {
                igen.u16(static_cast<std::uint16_t>(x.oper));
                igen.u16(x.amount);
            }
            gens = static_cast<std::uint16_t>(gens + g.size());
            ++bags;
        }
    }
    inst.name("EOI");
    inst.u16(bags);
    ibag.u16(gens);
    ibag.u16(0);
    for (int i = 0; i < 5; ++i) imod.u16(0);
    igen.u32(0);

    for (std::size_t i = 0; i < font.samples.size(); ++i) {
        const Sample& s = font.samples[i];
        shdr.name(s.name);
        // Start, end and loop points are all positions within the whole smpl chunk, so the
        // sample's start is added to its own loop points. The end leaves out the zero guard.
        shdr.u32(starts[i]);
        shdr.u32(starts[i] + static_cast<std::uint32_t>(s.points.size()));
        shdr.u32(starts[i] + s.loop_start);
        shdr.u32(starts[i] + s.loop_end);
        shdr.u32(s.rate);
        shdr.u8(s.root_key);
        shdr.u8(static_cast<std::uint8_t>(s.correction));
        shdr.u16(0);  // no linked sample
        shdr.u16(kMonoSample);
    }
    // The terminal sample header needs its full 46 bytes: 20 of name, five 32-bit fields, two
    // single bytes and two 16-bit fields.
    shdr.name("EOS");
    for (int i = 0; i < 4; ++i) shdr.u32(0);
    shdr.u32(0);
    shdr.u8(0);
    shdr.u8(0);
    shdr.u16(0);
    shdr.u16(0);

    Bytes info, version;
    // Major version first, then minor: 2 and 1 stand for 2.01.
    version.u16(2);
    version.u16(1);
    info.chunk("ifil", version);
    info.chunk("isng", info_text("EMU8000"));
    info.chunk("INAM", info_text(font.name));
    if (!font.comment.empty()) info.chunk("ICMT", info_text(font.comment));
    info.chunk("ISFT", info_text("assetgen"));

    Bytes sdta, pdta;
    sdta.chunk("smpl", smpl);
    // The format fixes the order of these nine tables, and readers may rely on it.
    pdta.chunk("phdr", phdr);
    pdta.chunk("pbag", pbag);
    pdta.chunk("pmod", pmod);
    pdta.chunk("pgen", pgen);
    pdta.chunk("inst", inst);
    pdta.chunk("ibag", ibag);
    pdta.chunk("imod", imod);
    pdta.chunk("igen", igen);
    pdta.chunk("shdr", shdr);

    Bytes body, file;
    body.tag("sfbk");
    Bytes lists;
    lists.list("INFO", info);
    lists.list("sdta", sdta);
    lists.list("pdta", pdta);
    body.append(lists);
    file.chunk("RIFF", body);
    // data() returns a reference to the member, so without the move the whole file would be
    // copied.
    return std::move(file.data());
}

}  // namespace assetgen::sf2
