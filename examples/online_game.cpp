// An online game of two players over UDP on the loopback address, with ENet: each process plays
// one player from a replay trace, sends its action frames, receives the other's, predicts what has
// not come and rolls back when a prediction was wrong. Each process's own send queue drops and
// delays packets by a seed, so that every run is the same. Both processes must end with the same
// checksum of the game's world on every frame, equal to simulating both traces in one process.
//
// Run as `vesk_input_online_game BINDINGS TRACE0 TRACE1`: the process binds a free port, starts
// the second process (itself, with `--peer PORT`), plays player 0, and compares the three runs.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <enet/enet.h>

#include <vesk/input/input.h>
#include <vesk/input/replay.h>

#include "replayed_input.h"

namespace {

using namespace vesk::input;

constexpr std::uint32_t kFrames = 240;
constexpr std::uint32_t kDelay = 2;
constexpr std::size_t kRepeated = 8;  // frames each packet repeats
constexpr int kTimeLimitSeconds = 30;
constexpr int kSkipped = 77;  // the test's skip code

// The game's actions; both machines build the schema from this one list.
struct Actions {
    ActionId move{ACTIONID_USER.id() + 1, "move"};
    ActionId jump{ACTIONID_USER.id() + 2, "jump"};
    ActionId charge{ACTIONID_USER.id() + 3, "charge"};
    ActionId dash{ACTIONID_USER.id() + 4, "dash"};

    ActionFrameSchema schema() const {
        return ActionFrameSchema(
            {{move, AFK_2D}, {jump, AFK_BUTTON}, {charge, AFK_BUTTON, true}, {dash, AFK_BUTTON, true}});
    }
};

InputBufferOptions bufferOptions() {
    InputBufferOptions options;
    options.players = 2;
    options.delay = kDelay;
    options.window = 64;
    return options;
}

// The game's world: what rollback loads and simulates again. The game saves it, not the library.
struct World {
    std::int32_t x[2] = {0, 0};
    std::int32_t y[2] = {0, 0};
    std::int32_t score[2] = {0, 0};

    // One frame, from the action states the buffer has for it.
    void simulate(const InputBuffer& buffer, std::uint32_t frame) {
        for (int p = 0; p < 2; ++p) {
            const ActionState& move = buffer.getState(p, frame, std::size_t{0});
            const ActionState& jump = buffer.getState(p, frame, std::size_t{1});
            const ActionState& charge = buffer.getState(p, frame, std::size_t{2});
            const ActionState& dash = buffer.getState(p, frame, std::size_t{3});
            x[p] += static_cast<std::int32_t>(move.value.x * 100.0f);
            y[p] += static_cast<std::int32_t>(move.value.y * 100.0f);
            if (jump.held) score[p] += 1;
            if (charge.held) score[p] += 10;
            if (charge.ended && charge.cancelReason == ACR_INCOMPLETE) score[p] -= 3;
            if (dash.held) score[p] += 5;
            score[p] += static_cast<std::int32_t>(charge.progress * 4.0f) + dash.taps;
        }
    }
    std::uint32_t checksum() const {
        std::uint32_t hash = 2166136261U;
        for (const std::int32_t value : {x[0], x[1], y[0], y[1], score[0], score[1]}) {
            for (int shift = 0; shift < 32; shift += 8) {
                hash ^= static_cast<std::uint32_t>(value) >> shift & 0xFFU;
                hash *= 16777619U;
            }
        }
        return hash;
    }
};

// One player's input: a trace played through the replay input system, into the bindings.
class LocalPlayer {
public:
    LocalPlayer(const std::string& bindings, const char* trace) : m_system(example::replayedInput(trace)) {
        if (!m_system) return;
        const BindingDevices devices = bindingDevicesOf(*m_system, &m_clock);
        m_ok = addBindings(m_map, bindings, devices).isOk();
        m_map.setClock(&m_clock);
        m_map.start();
    }
    bool ok() const { return m_ok; }
    // The next frame of the trace, as the frame that travels.
    ActionFrame capture(const ActionFrameSchema& schema) {
        auto* replay = dynamic_cast<replay::ReplayInputSystem*>(m_system.get());
        m_system->update();
        m_clock.advance(replay != nullptr ? replay->getFrameStep() : 1.0 / 60.0);
        m_map.update();
        return schema.capture(m_map);
    }

private:
    vesk::SharedPtr<IInputSystem> m_system;
    FrameClock m_clock;
    ActionMap m_map;
    bool m_ok = false;
};

using Checksums = std::vector<std::uint32_t>;

// Both traces in one process, every frame in time: what the two machines must agree with.
Checksums simulateAlone(const std::string& bindings, const char* trace0, const char* trace1) {
    const Actions actions;
    const ActionFrameSchema schema = actions.schema();
    LocalPlayer players[2] = {LocalPlayer(bindings, trace0), LocalPlayer(bindings, trace1)};
    if (!players[0].ok() || !players[1].ok()) return {};
    InputBuffer buffer(schema, bufferOptions());
    World world;
    Checksums sums;
    for (std::uint32_t frame = 0; frame < kFrames; ++frame) {
        if (!buffer.setLiveFrame(frame)) return {};
        for (int p = 0; p < 2; ++p) buffer.addLocalFrame(p, frame, players[p].capture(schema));
        world.simulate(buffer, frame);
        sums.push_back(world.checksum());
    }
    return sums;
}

// Packets on their way out: each dropped or held back some ticks, as the seed says.
class LossyQueue {
public:
    explicit LossyQueue(unsigned seed) : m_random(seed) {}
    void push(std::vector<std::uint8_t> packet, std::uint64_t tick) {
        ++m_sent;
        if (m_random() % 5 == 0) {  // one in five lost
            ++m_dropped;
            return;
        }
        m_queue.push_back({tick + m_random() % 4, std::move(packet)});
    }
    // The packets due by `tick`, sent in the order they became due.
    template <typename Send>
    void flush(std::uint64_t tick, Send&& send) {
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            if (it->due > tick) {
                ++it;
                continue;
            }
            send(it->bytes);
            it = m_queue.erase(it);
        }
    }
    unsigned sent() const { return m_sent; }
    unsigned dropped() const { return m_dropped; }

private:
    struct Waiting {
        std::uint64_t due;
        std::vector<std::uint8_t> bytes;
    };
    std::mt19937 m_random;
    std::deque<Waiting> m_queue;
    unsigned m_sent = 0;
    unsigned m_dropped = 0;
};

constexpr enet_uint8 kFrameChannel = 0;
constexpr enet_uint8 kDoneChannel = 1;
constexpr enet_uint8 kAckChannel = 2;  // the newest of the other's frames a machine has, in a row

// One machine of the pair: plays `me` from `trace` over `host`, connected to `peer`.
struct Machine {
    int me;
    ENetHost* host;
    ENetPeer* peer = nullptr;
    bool connected = false;
    unsigned rollbacks = 0;
    unsigned framesAgain = 0;
    unsigned remoteJumps = 0;
};

void send(ENetPeer* peer, enet_uint8 channel, const void* data, std::size_t size, enet_uint32 flags) {
    ENetPacket* packet = enet_packet_create(data, size, flags);
    if (packet != nullptr && enet_peer_send(peer, channel, packet) < 0) enet_packet_destroy(packet);
}

bool play(Machine& m, const std::string& bindings, const char* trace, unsigned seed, Checksums& sums) {
    const Actions actions;
    const ActionFrameSchema schema = actions.schema();
    LocalPlayer local(bindings, trace);
    if (!local.ok()) return false;
    InputBuffer buffer(schema, bufferOptions());
    const int other = 1 - m.me;
    // The other player, read as a local map would be: its subscribers fire once per live frame.
    RemotePlayer remote(schema, other);
    remote.getMap().subscribeToActionIdV(actions.jump, [&m] { ++m.remoteJumps; });
    LossyQueue queue(seed);
    std::vector<World> saved(kFrames + 1);  // saved[f + 1]: the world after frame f
    sums.assign(kFrames, 0);
    std::uint32_t next = 0;
    std::uint64_t tick = 0;
    bool doneSent = false;
    std::uint32_t acked = kDelay - 1;  // the first frames are everyone's released ones
    bool peerDone = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
    enet_uint32 wait = 1;
    while (!(doneSent && peerDone)) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr,
                         "player %d: out of time at frame %u (frames confirmed: mine %u, the other's %u; the other has "
                         "mine to %u)\n",
                         m.me, next, buffer.getConfirmedFrame(m.me), buffer.getConfirmedFrame(other), acked);
            return false;
        }
        ENetEvent event;
        while (enet_host_service(m.host, &event, wait) > 0) {
            wait = 0;
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                m.peer = event.peer;
                m.connected = true;
            }
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            if (event.channelID == kDoneChannel) {
                peerDone = true;
            } else if (event.channelID == kAckChannel && event.packet->dataLength == 4) {
                const std::uint8_t* b = event.packet->data;
                const std::uint32_t ack = b[0] | b[1] << 8U | b[2] << 16U | static_cast<std::uint32_t>(b[3]) << 24U;
                if (static_cast<std::int32_t>(ack - acked) > 0) acked = ack;
            } else {
                const Result received = buffer.receivePacket(event.packet->data, event.packet->dataLength);
                if (!received) std::fprintf(stderr, "player %d: %s\n", m.me, received.message.c_str());
            }
            enet_packet_destroy(event.packet);
        }
        std::uint32_t wrong = 0;
        if (buffer.takeRollback(wrong)) {
            // Load the world from before the first wrong frame and simulate again up to the live one.
            ++m.rollbacks;
            World world = saved[wrong];
            for (std::uint32_t f = wrong; f < next; ++f) {
                world.simulate(buffer, f);
                saved[f + 1] = world;
                sums[f] = world.checksum();
                ++m.framesAgain;
            }
        }
        bool stalled = true;
        // Play starts once the other machine is there, so that it misses none of the first frames.
        if (m.connected && next < kFrames && buffer.setLiveFrame(next)) {
            stalled = false;
            const Result added = buffer.addLocalFrame(m.me, next, local.capture(schema));
            if (!added) std::fprintf(stderr, "player %d: %s\n", m.me, added.message.c_str());
            remote.update(buffer.getFrame(other, next));
            World world = saved[next];
            world.simulate(buffer, next);
            saved[next + 1] = world;
            sums[next] = world.checksum();
            ++next;
        }
        if (m.connected) {
            // Every frame the other has not said it has, and at least the last few.
            std::vector<std::uint8_t> packet;
            const std::uint32_t newest = buffer.getConfirmedFrame(m.me);
            const std::uint32_t repeated = newest - static_cast<std::uint32_t>(kRepeated - 1);
            buffer.writePacketFrom(m.me, static_cast<std::int32_t>(acked + 1 - repeated) < 0 ? acked + 1 : repeated,
                                   AFF_DELTA, packet);
            queue.push(std::move(packet), tick);
            const std::uint32_t have = buffer.getConfirmedFrame(other);
            const std::uint8_t ack[4] = {static_cast<std::uint8_t>(have), static_cast<std::uint8_t>(have >> 8U),
                                         static_cast<std::uint8_t>(have >> 16U),
                                         static_cast<std::uint8_t>(have >> 24U)};
            send(m.peer, kAckChannel, ack, sizeof ack, 0);
            queue.flush(tick, [&m](const std::vector<std::uint8_t>& bytes) {
                send(m.peer, kFrameChannel, bytes.data(), bytes.size(), 0);
            });
            const bool settled =
                next == kFrames && static_cast<std::int32_t>(buffer.getConfirmedFrame(other) - (kFrames - 1)) >= 0;
            if (settled && !doneSent) {
                send(m.peer, kDoneChannel, "d", 1, ENET_PACKET_FLAG_RELIABLE);
                doneSent = true;
            }
            enet_host_flush(m.host);
        }
        ++tick;
        // Waiting on the other machine, or done: sleep in the next service until a packet comes.
        wait = stalled ? 1 : 0;
    }
    // Let the last packets go before the connection closes.
    for (int i = 0; i < 20; ++i) {
        ENetEvent event;
        while (enet_host_service(m.host, &event, 1) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    std::fprintf(stderr,
                 "player %d: %u rollbacks, %u frames simulated again, %u of %u packets dropped, %u remote jumps\n",
                 m.me, m.rollbacks, m.framesAgain, queue.dropped(), queue.sent(), m.remoteJumps);
    return true;
}

void printSums(std::FILE* out, const Checksums& sums) {
    for (std::size_t f = 0; f < sums.size(); ++f) std::fprintf(out, "%zu %08x\n", f, sums[f]);
}

Checksums readSums(std::FILE* in) {
    Checksums sums;
    std::size_t frame = 0;
    unsigned sum = 0;
    while (std::fscanf(in, "%zu %x", &frame, &sum) == 2) sums.push_back(sum);
    return sums;
}

int runPeer(const std::string& bindings, const char* trace, enet_uint16 port) {
    ENetHost* host = enet_host_create(nullptr, 1, 3, 0, 0);
    if (host == nullptr) return 1;
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    Machine m{1, host};
    m.peer = enet_host_connect(host, &address, 3, 0);
    Checksums sums;
    const bool ok = m.peer != nullptr && play(m, bindings, trace, 2, sums);
    enet_host_destroy(host);
    if (!ok) return 1;
    printSums(stdout, sums);
    return 0;
}

// Whether a datagram sent to the loopback address arrives: in a sandbox whose network namespace
// has its loopback interface down, nothing does, and the pair could only wait out its time limit.
bool loopbackDelivers() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* named = reinterpret_cast<sockaddr*>(&address);
    bool delivered = bind(fd, named, length) == 0 && getsockname(fd, named, &length) == 0 &&
                     sendto(fd, "?", 1, 0, named, length) == 1;
    pollfd waiting{fd, POLLIN, 0};
    delivered = delivered && poll(&waiting, 1, 2000) == 1;
    close(fd);
    return delivered;
}

int runPair(const std::string& bindings, const char* trace0, const char* trace1) {
    if (!loopbackDelivers()) {
        std::fprintf(stderr, "skipped: the loopback address delivers nothing here (is the interface lo up?)\n");
        return kSkipped;
    }
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;  // any free port: tests run side by side
    ENetHost* host = enet_host_create(&address, 1, 3, 0, 0);
    if (host == nullptr) {
        std::fprintf(stderr, "cannot open a UDP port on the loopback address\n");
        return 1;
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 1;
    const std::string port = std::to_string(host->address.port);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl("/proc/self/exe", "vesk_input_online_game", "--peer", port.c_str(), bindings.c_str(), trace1,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    Machine m{0, host};
    Checksums mine;
    const bool played = child > 0 && play(m, bindings, trace0, 1, mine);
    enet_host_destroy(host);
    std::FILE* fromPeer = fdopen(pipeEnds[0], "r");
    const Checksums theirs = fromPeer != nullptr ? readSums(fromPeer) : Checksums();
    if (fromPeer != nullptr) std::fclose(fromPeer);
    int status = 1;
    if (child > 0) waitpid(child, &status, 0);
    const Checksums alone = simulateAlone(bindings, trace0, trace1);
    if (!played || status != 0 || alone.size() != kFrames) {
        std::fprintf(stderr, "a player did not finish\n");
        return 1;
    }
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        if (f < theirs.size() && mine[f] == theirs[f] && mine[f] == alone[f]) continue;
        std::fprintf(stderr, "frame %u: checksums differ: %08x here, %08x there, %08x alone\n", f, mine[f],
                     f < theirs.size() ? theirs[f] : 0, alone[f]);
        return 1;
    }
    std::printf("%u frames, the same checksum on every frame in both processes and alone; the last %08x\n", kFrames,
                alone.back());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (enet_initialize() != 0) return 1;
    int status = 2;
    if (argc == 5 && std::string(argv[1]) == "--peer")
        status = runPeer(argv[3], argv[4], static_cast<enet_uint16>(std::atoi(argv[2])));
    else if (argc == 4)
        status = runPair(argv[1], argv[2], argv[3]);
    else
        std::fprintf(stderr, "usage: %s BINDINGS TRACE0 TRACE1\n", argv[0]);
    enet_deinitialize();
    return status;
}
