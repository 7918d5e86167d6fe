// Files no player should write, and some they will: each loads, throws nothing, and binds exactly
// what its valid lines say. CTest's timeout stands guard against a hang.
#include <dirent.h>
#include <malloc.h>

#include <cstdint>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <istream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/interactions.h>
#include <vesk/input/load_report.h>
#include <vesk/input/loading.h>
#include <vesk/input/player_bindings.h>

#include "fake_devices.h"
#include "fed_pipe.h"
#include "temp_dir.h"

// Heap bytes in use, and the most in use since the last reset, over every allocation of the test.
namespace {
// Replaces the global allocation functions so that heap use, its peak and one chosen failure can
// be observed while binding files load from disk, from strings and from a stream made up on the
// fly. The disk tests mostly go through load(), which fills a fresh map and turns each reported
// binding into text to compare with the expected list. The memory tests set the peak back to the
// current use just before loading and bound its growth afterwards. The counters are plain globals
// without locking, so the tests count on one thread allocating at a time.
std::size_t g_heapInUse = 0;
std::size_t g_heapPeak = 0;
std::size_t g_allocationsLeft = SIZE_MAX;  // the allocation that finds it 0 fails

// Every form of operator new ends here and every form of operator delete in release(), so the byte
// count balances whichever pair a caller uses.
void* allocate(std::size_t size) {
    // SIZE_MAX means no failure is armed. The decrement also runs in the call that throws, taking
    // 0 round to SIZE_MAX, so exactly one allocation fails and the handling of that failure can
    // allocate again. With 2 armed, two calls succeed and the third throws.
    if (g_allocationsLeft != SIZE_MAX && g_allocationsLeft-- == 0) throw std::bad_alloc();
    // A request for zero bytes must still yield a non-null pointer, and malloc(0) may return null,
    // which the next check would take for exhaustion.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    // Counts what malloc really handed out, not what was asked for. release() can ask for the same
    // figure from the pointer alone, so no size has to be stored beside the block.
    g_heapInUse += malloc_usable_size(memory);
    g_heapPeak = std::max(g_heapPeak, g_heapInUse);
    return memory;
}

void release(void* memory) noexcept {
    if (memory == nullptr) return;
    // The size has to be read before the block is freed; afterwards the pointer may no longer be
    // passed to malloc_usable_size.
    g_heapInUse -= malloc_usable_size(memory);
    std::free(memory);
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FedPipe;
using vesk::input::testing::TempDir;

// What one load left behind, as plain values that outlive the map and the keyboard they came from.
// "forward 17 1" is the action forward on KC_W in pressed mode; in the last place 0 stands for
// continuous and 2 for released.
struct Loaded {
    bool result = false;
    std::vector<std::string> bound;  // "action key mode"
};

Loaded load(const std::string& fileName) {
    // Declared before the map so that it is destroyed after it: the conditions bound in the map
    // were made for this keyboard.
    FakeKeyboard keyboard;
    ActionMap map;
    Loaded loaded;
    loaded.result = ActionMap::loadFromFile(map, fileName, &keyboard, [&](const ConditionConnection& c) {
        // The cast is unchecked. It holds because the keyboard is the one device offered and the
        // files given to load() bind plain keys; a file with chords or holds would need another
        // way to describe its conditions.
        const auto* condition = static_cast<const KeyboardActionCondition*>(c.condition());
        loaded.bound.push_back(c.actionId().getName() + " " + std::to_string(condition->getKey()) + " " +
                               std::to_string(condition->getMode()));
    });
    return loaded;
}

struct HostileFiles : ::testing::Test {
    TempDir dir;
};

TEST_F(HostileFiles, SixtyFourMebibyteLine) {
    // 64u << 20 is 67,108,864 bytes without an equals sign. That line must bind nothing and must
    // not swallow the short one after it.
    std::string content(64u << 20, 'k');
    content += "\nforward=key_w\n";
    const Loaded loaded = load(dir.write(content));
    EXPECT_TRUE(loaded.result);
    EXPECT_EQ(loaded.bound, std::vector<std::string>{"forward 17 1"});
}

TEST_F(HostileFiles, AMillionLinesOfWhichOneBinds) {
    std::string content;
    // Twelve bytes a line is enough to avoid regrowth: 999,999 lines of 11 bytes and one of 19
    // make 11,000,008, under the 12,000,000 reserved.
    content.reserve(1000000 * 12);
    for (int i = 0; i < 1000000; ++i) content += i == 654321 ? "use=key_e,released\n" : "forward=kw\n";
    const Loaded loaded = load(dir.write(content));
    EXPECT_TRUE(loaded.result);
    EXPECT_EQ(loaded.bound, std::vector<std::string>{"use 18 2"});
}

TEST_F(HostileFiles, BareCarriageReturnsEndLines) {
    // Four lines and an empty one, ended by carriage returns alone. Were these not line ends, the
    // whole text would be one line and the second binding would be lost.
    const Loaded loaded = load(dir.write("forward=key_w\rreverse=key_s,continuous\r\rbogus\r"));
    EXPECT_EQ(loaded.bound, (std::vector<std::string>{"forward 17 1", "reverse 31 0"}));
}

TEST_F(HostileFiles, HighBytesAndNulBytes) {
    std::string content(4096, '\xFF');
    content += "\nforward=key_w\n";
    // The length is passed because the text holds NUL bytes: append without it would stop at the
    // first one and add nothing.
    content.append("\0\0\0=\0,\0\n", 8);
    content.append("use=key_e\0\n", 11);  // the NUL is part of the key name
    content += "fire1=key_\xFF\n";
    // No newline follows, so this also checks that an unfinished last line is still read.
    content += "reverse=key_s";
    const Loaded loaded = load(dir.write(content));
    EXPECT_TRUE(loaded.result);
    EXPECT_EQ(loaded.bound, (std::vector<std::string>{"forward 17 1", "reverse 31 1"}));
}

TEST_F(HostileFiles, DevNullAndADirectory) {
    const Loaded devNull = load("/dev/null");
    EXPECT_TRUE(devNull.result);
    EXPECT_TRUE(devNull.bound.empty());
    // On Linux a directory can be opened for reading and fails at the first read, so a successful
    // open is not enough to report success. An empty file, by contrast, is a complete load with no
    // bindings.
    const Loaded directory = load(dir.path());
    EXPECT_FALSE(directory.result);
    EXPECT_TRUE(directory.bound.empty());
}

TEST_F(HostileFiles, ByteOrderMarkBeforeTheFirstLine) {
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: joined, the f of forward would become part of the last byte.
    const Loaded loaded =
        load(dir.write("\xEF\xBB\xBF"
                       "forward=key_w\r\n"));
    EXPECT_EQ(loaded.bound, std::vector<std::string>{"forward 17 1"});
}

// A stream of `head`, then `count` copies of `filler`, then `tail`, made up as it is read, so that
// only the reader's own memory shows.
class MadeUpStream : public std::streambuf {
public:
    // The parentheses around kBlock and filler matter: they build a string of 65,536 copies, which
    // is then served again and again.
    MadeUpStream(std::string head, char filler, std::size_t count, std::string tail)
        : m_head(std::move(head)), m_tail(std::move(tail)), m_filler(kBlock, filler), m_count(count) {}

private:
    static constexpr std::size_t kBlock = 64 * 1024;

    // Called when the reader has used up the current piece. Stage 0 has yet to serve the head,
    // stage 1 serves filler blocks until m_count is 0 and then the tail, stage 2 is the end. An
    // empty head or tail is passed over, since serve() reads the first byte of its piece. For 8
    // MiB of filler that makes 128 full blocks.
    int_type underflow() override {
        if (m_stage == 0) {
            m_stage = 1;
            if (!m_head.empty()) return serve(m_head.data(), m_head.size());
        }
        if (m_stage == 1 && m_count > 0) {
            const std::size_t size = std::min(m_count, kBlock);
            m_count -= size;
            return serve(m_filler.data(), size);
        }
        if (m_stage == 1) {
            m_stage = 2;
            if (!m_tail.empty()) return serve(m_tail.data(), m_tail.size());
        }
        return traits_type::eof();
    }

    int_type serve(const char* data, std::size_t size) {
        // setg takes non-const pointers although the bytes are just read here.
        char* begin = const_cast<char*>(data);
        setg(begin, begin, begin + size);
        // to_int_type keeps a byte of 0xFF distinct from the end-of-file value, which a plain
        // conversion of a signed char would not.
        return traits_type::to_int_type(*begin);
    }

    std::string m_head;
    std::string m_tail;
    std::string m_filler;
    std::size_t m_count;
    int m_stage = 0;
};

// Whatever a line's length, loading keeps only what the rule reads of it and binds what the
// whole line binds.
TEST(EndlessLines, BindExactlyWhatTheRuleSaysInBoundedMemory) {
    constexpr std::size_t kFiller = 8u << 20;
    constexpr std::size_t kMemoryBound = 1u << 20;  // an eighth of the line
    // Each row is read as head, 8 MiB of filler, then tail. The expected lists pin down details of
    // the rule: blanks at the ends of a line are dropped, but blanks next to the key inside its
    // field spoil it; a run of equals signs counts as one separator; commas after the key leave an
    // empty mode and bind nothing, while commas after a mode are ignored.
    const struct {
        const char* name;
        std::string head;
        char filler;
        std::string tail;
        std::vector<std::string> bound;
    } rows[] = {
        {"a line of key names", "", 'k', "\nforward=key_w\n", {"forward 17 1"}},
        {"NUL bytes, as /dev/zero gives them", "", '\0', "\nforward=key_w\n", {"forward 17 1"}},
        {"an action name", "", 'f', "=key_w\nreverse=key_s", {"reverse 31 1"}},
        {"a field after the mode", "forward=key_w,continuous,", 'x', "\n", {"forward 17 0"}},
        {"blanks before the line", "", ' ', "forward=key_w,released", {"forward 17 2"}},
        {"blanks after the line", "forward=key_w", '\t', "\n", {"forward 17 1"}},
        {"blanks inside the key field", "forward=key_w", ' ', ",pressed\n", {}},
        {"blanks before the key field", "forward=", ' ', "key_w\n", {}},
        {"equals signs before the binding", "forward=", '=', "key_e,released", {"forward 18 2"}},
        {"commas after the key", "use=key_e", ',', "\n", {}},
        {"commas after the mode", "use=key_e,continuous", ',', "\n", {"use 18 0"}},
        {"a comment", "#", 'x', "\nuse=key_e", {"use 18 1"}},
        {"a line without equals", "forward", 'x', "key_w\nuse=key_e", {"use 18 1"}},
        {"a lone carriage return at the end", "", 'k', "\rforward=key_w\r", {"forward 17 1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MadeUpStream buffer(row.head, row.filler, kFiller, row.tail);
        std::istream in(&buffer);
        FakeKeyboard keyboard;
        ActionMap map;
        std::vector<std::string> bound;
        BindingDevices devices;
        devices.keyboard = &keyboard;
        // The baseline is taken once the stream's own 64 KiB block, the map and the keyboard
        // exist, so the difference checked below is what the load itself adds. A reader that
        // stored the whole line would need at least eight times the bound.
        g_heapPeak = g_heapInUse;
        const std::size_t before = g_heapInUse;
        EXPECT_TRUE(loadBindings(map, in, devices, [&](const ConditionConnection& c) {
            const auto* condition = static_cast<const KeyboardActionCondition*>(c.condition());
            bound.push_back(c.actionId().getName() + " " + std::to_string(condition->getKey()) + " " +
                            std::to_string(condition->getMode()));
        }));
        EXPECT_EQ(bound, row.bound);
        EXPECT_LT(g_heapPeak - before, kMemoryBound);
    }
}

// The explanation of an endless line is as small as the loader's memory.
TEST(EndlessLines, ExplainingAFileStaysBoundedToo) {
    // One line whose key field runs to 8 MiB. It must give a single outcome, an unknown key, and
    // be marked as cut, since the field was not kept whole.
    MadeUpStream buffer("forward=key_", 'w', 8u << 20, "\n");
    std::istream in(&buffer);
    g_heapPeak = g_heapInUse;
    const std::size_t before = g_heapInUse;
    std::vector<BindingLineOutcome> outcomes;
    EXPECT_TRUE(explainBindingFile(in, [&](const BindingLineExplanation& line, std::size_t) {
        outcomes.push_back(line.outcome);
        EXPECT_TRUE(line.fieldCut);
    }));
    EXPECT_EQ(outcomes, std::vector<BindingLineOutcome>{BLO_UNKNOWN_KEY});
    EXPECT_LT(g_heapPeak - before, 1u << 20);
}

// The player's file is read in the same bounded memory, with or without a report, and a choice
// after an endless line still counts.
TEST(EndlessLines, APlayersFileIsReadInBoundedMemoryToo) {
    for (const bool reported : {false, true}) {
        SCOPED_TRACE(reported ? "with a report" : "without a report");
        MadeUpStream buffer("", '\0', 8u << 20, "\nforward=key_s\n");
        std::istream in(&buffer);
        FakeKeyboard keyboard;
        ActionMap map;
        BindingDevices devices;
        devices.keyboard = &keyboard;
        // The binding in place before the player's file is read. The player's line must take its
        // place, which is why a single binding on key_s is expected below and not two.
        map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(&keyboard, KC_W, KAM_PRESSED));
        PlayerBindings player;
        g_heapPeak = g_heapInUse;
        const std::size_t before = g_heapInUse;
        // Created after the baseline, so the report's own memory falls under the same bound.
        LoadReport report;
        EXPECT_TRUE(reported ? player.load(map, in, devices, report) : player.load(map, in, devices));
        EXPECT_LT(g_heapPeak - before, 1u << 20);
        const auto actions = map.listBindings();
        ASSERT_EQ(actions.size(), 1u);
        ASSERT_EQ(actions[0].bindings.size(), 1u);
        EXPECT_EQ(actions[0].bindings[0].description.text, "key_s,pressed");
    }
}

// Each allocation of a load onto every device fails in turn: std::bad_alloc reaches the caller,
// nothing leaks, and the map that kept part of the file goes on working.
TEST(FailedAllocations, ReachTheCallerOfALoadOntoEveryDeviceAndLeakNothing) {
    const std::string content =
        "forward=key_w,continuous\nfire1=mouse_left\nuse=pad_a\nstrafe_left=pad_left_stick,continuous,0.3\n"
        "up=hold(chord(key_s,key_lcontrol),1)\nforward=radial_dead_zone(vector(key_w,key_s,key_a,key_d),0.2)\n";
    // The tables filled on first use stay for the process: fill them before counting.
    std::istringstream first(content);
    explainBindingFile(first, [](const BindingLineExplanation&, std::size_t) {});
    // Each round lets one more allocation succeed than the last, and the loop ends with the first
    // load that does not throw.
    for (std::size_t failAt = 0;; ++failAt) {
        SCOPED_TRACE(failAt);
        // Read after the trace message was stored and before the inner scope opens. Everything
        // made in that scope is gone when the figure is compared, so any difference is a leak.
        const std::size_t before = g_heapInUse;
        bool threw = false;
        int bound = 0;
        {
            FakeKeyboard keyboard;
            vesk::input::testing::FakeMouse mouse;
            vesk::input::testing::FakeJoystick pad;
            FrameClock clock;
            BindingDevices devices{&keyboard, &mouse, {&pad}, &clock};
            ActionMap map;
            std::istringstream in(content);
            // Armed after the devices, the map and the text are built, so the failure falls inside
            // the load.
            g_allocationsLeft = failAt;
            try {
                loadBindings(map, in, devices, [&](const ConditionConnection&) { ++bound; });
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            // A load that completed may leave part of the count unused; without this the update
            // below could hit the failure instead.
            g_allocationsLeft = SIZE_MAX;
            keyboard.press(KC_W);
            map.update();
        }
        EXPECT_EQ(g_heapInUse, before);
        if (!threw) {
            EXPECT_EQ(bound, 6);
            break;
        }
    }
}

// Counts the directory's entries, which include the two dot entries and the descriptor opendir
// itself holds. These extras are the same at every call, so the result is fit for comparing two
// calls, not as an absolute number.
int openDescriptors() {
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds) != nullptr) ++count;
        closedir(fds);
    }
    return count;
}

TEST_F(HostileFiles, ThrowingCallbackClosesTheFileAndKeepsWhatWasBound) {
    const std::string name = dir.write("forward=key_w\nreverse=key_s\nuse=key_e\nfire1=key_space\n");
    FakeKeyboard keyboard;
    ActionMap map;
    const int before = openDescriptors();
    int calls = 0;
    EXPECT_THROW(ActionMap::loadFromFile(map, name, &keyboard,
                                         [&](const ConditionConnection&) {
                                             // Throws on the third of four bindings, so the line
                                             // for fire1 is never reached.
                                             if (++calls == 3) throw std::runtime_error("third");
                                         }),
                 std::runtime_error);
    EXPECT_EQ(openDescriptors(), before);
    // The first two stay, and so does the third: it was bound before its callback ran.
    keyboard.press(KC_W);
    keyboard.press(KC_S);
    keyboard.press(KC_E);
    // Held as well, so that the absence of fire1 from the list shows it was not bound rather than
    // not pressed.
    keyboard.press(KC_SPACE);
    std::vector<std::string> fired;
    for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_REVERSE, ACTIONID_USE, ACTIONID_FIRE1})
        map.subscribeToActionIdV(id, [&fired, id] { fired.push_back(id.getName()); });
    map.update();
    EXPECT_EQ(fired, (std::vector<std::string>{"forward", "reverse", "use"}));
    // And the map goes on working: a further load adds the rest.
    EXPECT_TRUE(ActionMap::loadFromFile(map, name, &keyboard, {}));
}

// Every public loader, old and new, on the same paths: they answer alike, refuse a directory and a
// device without reading it, read a pipe as a file, and keep an endless line's memory bounded.
struct PathAnswer {
    bool read = false;               // the loader's own "read it" (true, PFR_LOADED, RK_OK)
    std::vector<std::string> bound;  // the map's described bindings afterwards, "action=text"
};

std::vector<std::string> describedBindings(const ActionMap& map) {
    std::vector<std::string> bound;
    for (const ActionMap::ActionBindings& action : map.listBindings())
        for (const ActionMap::BindingInfo& binding : action.bindings)
            if (binding.described) bound.push_back(action.id.getName() + "=" + binding.description.text);
    return bound;
}

using PathLoader = std::function<bool(ActionMap&, const std::string&, const BindingDevices&)>;

TEST(EveryLoader, AnswersAlikeOnTheSamePaths) {
    TempDir dir;
    const std::string good = dir.write("forward=key_w\nfire1=pad_a\n");
    constexpr std::size_t kFiller = 8u << 20;
    constexpr std::size_t kMemoryBound = 1u << 20;  // an eighth of the endless line
    const std::vector<std::string> bindsForward{"forward=key_w,pressed"};
    struct Row {
        const char* name;
        std::string path;
        bool pipe;  // fed anew for each loader
        bool read;
        std::vector<std::string> bound;
    } rows[] = {
        {"a missing file", dir.path() + "/missing.txt", false, false, {}},
        {"a directory", dir.path(), false, false, {}},
        {"/dev/zero, which never ends", "/dev/zero", false, false, {}},
        {"an endless line through a pipe", dir.path() + "/pipe", true, true, bindsForward},
        {"a good file", good, false, true, bindsForward},
    };
    struct Loader {
        const char* name;
        bool guarded;  // refuses a device unread; ActionMap::loadFromFile reads what it opens
        PathLoader load;
    } loaders[] = {
        {"ActionMap::loadFromFile", false,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             return ActionMap::loadFromFile(map, path, devices.keyboard, {});
         }},
        {"loadBindings", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             return loadBindings(map, path, devices);
         }},
        {"loadBindings with a report", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             LoadReport report;
             return loadBindings(map, path, devices, report);
         }},
        {"reloadBindings", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             LoadReport report;
             return reloadBindings(map, path, devices, report);
         }},
        {"PlayerBindings::load", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             return PlayerBindings().load(map, path, devices) == PFR_LOADED;
         }},
        {"PlayerBindings::load with a report", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             LoadReport report;
             return PlayerBindings().load(map, path, devices, report) == PFR_LOADED;
         }},
        {"addBindings", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             return addBindings(map, path, devices).isOk();
         }},
        {"replaceBindings", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             return replaceBindings(map, path, devices).isOk();
         }},
        {"PlayerBindings::apply", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             return PlayerBindings().apply(map, path, devices).isOk();
         }},
        {"explainBindings, then addBindings on what it read", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             std::vector<std::string> lines;
             const LoadResult explained =
                 explainBindings(path, devices, [&](const BindingLineExplanation& line, std::size_t) {
                     if (line.outcome == BLO_BINDS) lines.push_back(line.binding.text);
                 });
             for (const std::string& text : lines) {
                 std::istringstream in("forward=" + text);
                 addBindings(map, in, devices);
             }
             return explained.isOk();
         }},
        {"explainBindings by the line rule alone, then addBindings on what it read", true,
         [](ActionMap& map, const std::string& path, const BindingDevices& devices) {
             std::vector<std::string> lines;
             const LoadResult explained = explainBindings(path, [&](const BindingLineExplanation& line, std::size_t) {
                 if (line.outcome == BLO_BINDS) lines.push_back(line.binding.text);
             });
             for (const std::string& text : lines) {
                 std::istringstream in("forward=" + text);
                 addBindings(map, in, devices);
             }
             return explained.isOk();
         }},
    };
    for (const Row& row : rows) {
        for (const Loader& loader : loaders) {
            if (!loader.guarded && row.path == "/dev/zero") continue;
            SCOPED_TRACE(std::string(row.name) + ", " + loader.name);
            std::unique_ptr<FedPipe> pipe;
            if (row.pipe) pipe = std::make_unique<FedPipe>(row.path, "", 'k', kFiller, "\nforward=key_w\n");
            FakeKeyboard keyboard;  // no pad: the pad line binds nothing, alike for every loader
            BindingDevices devices;
            devices.keyboard = &keyboard;
            ActionMap map;
            g_heapPeak = g_heapInUse;
            const std::size_t before = g_heapInUse;
            PathAnswer answer;
            answer.read = loader.load(map, row.path, devices);
            if (row.pipe) {
                EXPECT_LT(g_heapPeak - before, kMemoryBound);
            }
            answer.bound = describedBindings(map);
            EXPECT_EQ(answer.read, row.read);
            EXPECT_EQ(answer.bound, row.bound);
        }
    }
}

// The new verbs say why in one shape: a kind to branch on and a message naming the path, with the
// report's status agreeing.
TEST(EveryLoader, TheVerbsSayWhyTheyReadNothing) {
    TempDir dir;
    const struct {
        std::string path;
        ResultKind kind;
        BindingFileStatus status;
        std::string message;
    } rows[] = {
        {dir.path() + "/missing.txt", RK_MISSING, BFS_MISSING, dir.path() + "/missing.txt: no such file"},
        {dir.path(), RK_DIRECTORY, BFS_DIRECTORY, dir.path() + ": a directory, not read"},
        {"/dev/zero", RK_DEVICE, BFS_DEVICE, "/dev/zero: a device, not read"},
        {"/dev/null", RK_DEVICE, BFS_DEVICE, "/dev/null: a device, not read"},
    };
    FakeKeyboard keyboard;
    BindingDevices devices;
    devices.keyboard = &keyboard;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        ActionMap map;
        PlayerBindings player;
        for (const LoadResult& loaded : {addBindings(map, row.path, devices), replaceBindings(map, row.path, devices),
                                         player.apply(map, row.path, devices), explainBindings(row.path, devices)}) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(loaded.result.kind, row.kind);
            EXPECT_EQ(loaded.result.message, row.message);
            EXPECT_EQ(loaded.report.status, row.status);
            EXPECT_EQ(loaded.report.linesRead, 0u);
        }
    }
}

}  // namespace
