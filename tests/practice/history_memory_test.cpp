// What a history of a million answers costs: a game start (opening the history) and the
// chunked reader stay within a fixed memory whatever the history's size; the whole-file
// reader's cost is printed beside them. Bytes are counted through a replaced operator new.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "practice/history.hpp"
#include "support/scratch_folder.hpp"

namespace {

// Every block carries its size in front of it, so the bytes held at any moment are known.
constexpr std::size_t Header = alignof(std::max_align_t);
std::atomic<std::int64_t> Held{0}, MostHeld{0};

void* counted(std::size_t size) {
    char* block = static_cast<char*>(std::malloc(size + Header));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::int64_t now = Held += std::int64_t(size);
    for (std::int64_t most = MostHeld.load(); now > most && !MostHeld.compare_exchange_weak(most, now);) {}
    return block + Header;
}

void uncounted(void* p) {
    if (!p) return;
    char* block = static_cast<char*>(p) - Header;
    Held -= std::int64_t(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }

namespace {

using practice::HistoryRecord;

constexpr int Answers = 1000000;
constexpr int AnswersPerGame = 40;

// A year of games: answers of every operator and place, a game's end after every 40.
void write_history(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    char line[practice::HistoryLineLimit];
    for (int n = 0; n < Answers; ++n) {
        HistoryRecord r;
        r.when_ms = 1766000000000 + std::int64_t(n) * 4000;
        practice::set_field(r.mission, n % 3 ? "Tables 2, 5 and 10" : "");
        r.difficulty = n % 3;
        r.place = n % 4;
        r.op = n % 4;
        r.left = n % 13;
        r.right = 1 + n % 12;
        r.result = r.left * r.right;
        practice::set_field(r.typed, std::to_string(r.result + (n % 7 == 0)));
        r.correct = n % 7 != 0;
        r.took_ms = 800 + n % 5000;
        std::fwrite(line, 1, practice::format_record(r, line, sizeof line), file);
        if (n % AnswersPerGame == AnswersPerGame - 1) {
            HistoryRecord end;
            end.kind = practice::RecordKind::GameEnd;
            end.when_ms = r.when_ms + 1;
            end.asked = AnswersPerGame;
            end.answered_right = 34;
            std::fwrite(line, 1, practice::format_record(end, line, sizeof line), file);
        }
    }
    std::fclose(file);
}

struct Cost {
    std::int64_t most_held = 0;  // bytes allocated and held at once, past what was held before
    double seconds = 0;
    long peak_rss_kb = 0;  // the process's own high-water mark, in a process of its own
};

// The memory and time one step takes, run here (bytes, time) and again in a child (peak RSS).
Cost cost_of(const std::function<void()>& step) {
    Cost cost;
    const std::int64_t before = Held.load();
    MostHeld = before;
    const auto start = std::chrono::steady_clock::now();
    step();
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.most_held = MostHeld.load() - before;

    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return cost;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        step();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const long kb = usage.ru_maxrss;
        [[maybe_unused]] const ssize_t n = ::write(pipe_ends[1], &kb, sizeof kb);
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    if (child > 0) {
        if (::read(pipe_ends[0], &cost.peak_rss_kb, sizeof cost.peak_rss_kb) != sizeof cost.peak_rss_kb)
            cost.peak_rss_kb = -1;
        ::waitpid(child, nullptr, 0);
    }
    ::close(pipe_ends[0]);
    return cost;
}

TEST(HistoryMemory, AGameStartAndTheChunkedReaderHoldLittleOfAMillionAnswers) {
    support::ScratchFolder scratch;
    const std::string path = scratch / practice::HistoryFileName;
    const std::string empty = scratch / "empty.log";
    write_history(path);
    support::write_text(empty, "");
    const std::size_t lines = Answers + Answers / AnswersPerGame;

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long base_rss_kb = usage.ru_maxrss;

    practice::HistoryWriter writer;
    const Cost open_empty = cost_of([&] { ASSERT_TRUE(writer.open(empty)); });
    const Cost open_big = cost_of([&] { ASSERT_TRUE(writer.open(path)); });
    EXPECT_LT(open_big.most_held, std::int64_t(1) << 20);
    writer.close();

    std::size_t seen = 0;
    practice::HistoryScan scan;
    const Cost scanned = cost_of([&] { scan = practice::scan_history(path, [&](const HistoryRecord&) { ++seen; }); });
    EXPECT_EQ(scan.record_count, lines);
    EXPECT_EQ(seen, lines);  // counted here; the child's count stays in the child
    EXPECT_EQ(scan.damaged + scan.cut + scan.other_version, 0u);
    EXPECT_LT(scanned.most_held, std::int64_t(4) << 20);

    std::size_t read_records = 0;
    const Cost read = cost_of([&] { read_records = practice::read_history(path).records.size(); });
    EXPECT_EQ(read_records, lines);

    std::printf("A history of %d answers (%zu lines, %llu bytes); the test program's own peak RSS %ld kB:\n", Answers,
                lines, static_cast<unsigned long long>(scan.bytes_read), base_rss_kb);
    auto show = [](const char* what, const Cost& c) {
        std::printf("  %-28s held at most %10lld bytes, peak RSS %7ld kB, %10.1f us\n", what,
                    static_cast<long long>(c.most_held), c.peak_rss_kb, c.seconds * 1e6);
    };
    show("open() on an empty history", open_empty);
    show("open() on it", open_big);
    show("scan_history", scanned);
    show("read_history", read);
    std::printf("  read_history held %.0fx the bytes scan_history did and took %.2fx its time;\n",
                double(read.most_held) / double(scanned.most_held ? scanned.most_held : 1),
                read.seconds / scanned.seconds);
    std::printf("  open() on it took %.2fx its time on an empty history\n", open_big.seconds / open_empty.seconds);
}

}  // namespace
