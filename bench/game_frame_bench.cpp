// The game against a bare SDL2 + OpenGL program drawing the same, each run as a process of its
// own, the sides taking turns on one display:
// - frame: the process's CPU time (all its threads) per frame over a stretch of frames after a
//   warm-up, both sides drawing at the game's pace (a frame when an update of 10 ms is due, the
//   loop sleeping a millisecond otherwise), at three scenes: the logos scene (measured from the
//   start), the main menu and level 10 with its traffic and rain;
// - start-up: from starting the process to its first presented frame, the game against a bare
//   program that opens its window and clears and presents it.
// The game runs its own start-up and main loop from the source folder, with its home and data
// folders in a temporary folder and the driver (OpenGL or the default Direct3D 8) in a window
// chosen in its common profile. It reaches the menu and the level through its own flow, driven
// by the walks in bench/walks/ (the walks' driver of brasquel_autoplay); the walk's driver
// leaves before the warm-up starts.
// The peer (game_frame_peer, bare SDL2 + OpenGL, no engine code) draws what the game drew: a
// recording run of the game at each scene writes one steady frame's OpenGL work after the
// warm-up (GLFrameRecorder.h: its clears, texture uploads and draws with their state and the
// pixels of the textures they use), and the peer uploads those textures once and replays the
// frame's clears, uploads and draws each frame. With Direct3D 8 the game's frame is the OpenGL
// work the Direct3D layer issues; its peer replays the OpenGL driver's recording (the same
// sprites drawn the bare way); both recordings are summed up in the output. Reports per scene
// and driver the medians over the rounds with their spread (min-max) and the ratio of the game's
// median to the peer's; the goal is at most 1.1.
//
// Built from the static libraries only (the Release build of scripts/bench): the wrapping needs
// the drivers' calls linked into this program.
// Usage: game_frame_bench [--rounds=N] [--frames=N] [--warmup=N] [--scenes=logos,menu,level]
// [--drivers=opengl,d3d8]. Needs a display (the bench script gives a virtual one when there is
// none). Sound goes to OpenAL's null output unless ALSOFT_DRIVERS says otherwise.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"
#include "bench/GLFrameRecord.h"
#include "bench/GLFrameRecorder.h"
#include "engine/device/IDevice.h"
#include "game/app/GApplication.h"
#include "tests/game/autoplay/ProfileWriter.h"
#include "tests/game/autoplay/WalkRunner.h"

namespace fs = std::filesystem;

namespace {

long long nowNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// What one run measured.
struct Run {
    double startupMs = 0;      // process start to the first presented frame
    double cpuPerFrameMs = 0;  // process CPU time per measured frame
    double wallPerFrameMs = 0;
    std::string draws;  // the game's: the fewest and most draws of a measured frame
    bool ok = false;
};

// The game's profile value of a driver.
const char* driverSetting(const std::string& driver) { return driver == "d3d8" ? "1" : "3"; }

// The game's own start-up and main loop, driven by the scene's walk to the scene; then the
// warm-up and the measured frames (or, with a recording path, the one frame recorded after the
// warm-up) and the game is closed.
int runGame(const std::string& scene, const std::string& driver, long long startedNs, int warmup,
            int frames, const std::string& recordPath) {
    using namespace oskel;
    using namespace brasquel::autoplay;
    if (chdir(BRASQUEL_SOURCE_DIR) != 0) return 2;
    SWalk walk;
    std::string error;
    if (!loadWalk("bench/walks/" + scene + ".walk", walk, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    walk.profile.values.push_back(SProfileValue{"", "int", "VideoDriver", driverSetting(driver)});
    IDevice* device = createDevice(SDeviceParameters());
    if (!device) return 2;
    if (!writeWalkProfiles(walk.profile, device, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        device->drop();
        return 2;
    }
    // The walk's last step waits for the game to end: the scene is reached when the walk gets
    // there (a walk of that step alone needs no driver).
    CRefPtr<CWalkRunner> runner;
    const size_t lastStep = walk.steps.empty() ? 0 : walk.steps.size() - 1;
    if (lastStep > 0) {
        SRunnerOptions options;
        options.print = [](const std::string& text) { std::fputs(text.c_str(), stderr); };
        options.redraw = [] {
            if (auto* application = brasquel::GApplication::getInstance())
                application->renderFrame();
        };
        runner = makeRef<CWalkRunner>(walk, options);
    }
    bool reached = !runner, failed = false, armed = false;
    unsigned reachedAt = 0;
    long long firstFrame = 0, cpu0 = 0, cpu1 = 0, wall0 = 0, wall1 = 0;
    unsigned fewestDraws = ~0u, mostDraws = 0, countedFrame = 0;
    u32 hook = 0;
    const int exitCode =
        brasquel::runGame(nullptr, nullptr, [&](brasquel::GApplication& application) {
            if (runner) runner->attach(device, application.getSceneManager());
            hook = device->addTurnHook([&] {
                const unsigned presented = frame_record::presentedFrames();
                if (presented >= 1 && firstFrame == 0) firstFrame = nowNs(CLOCK_MONOTONIC);
                if (!reached) {
                    if (runner->hasFailed()) {
                        std::fprintf(stderr, "the walk failed: %s\n", runner->getFailure().c_str());
                        failed = true;
                        device->closeDevice();
                    } else if (runner->getStepIndex() >= lastStep) {
                        runner->detach();
                        reached = true;
                        reachedAt = presented;
                    }
                    return;
                }
                const unsigned shown = presented - reachedAt;
                if (!recordPath.empty()) {
                    if (!armed && shown >= static_cast<unsigned>(warmup)) {
                        frame_record::recordFrames(recordPath, static_cast<unsigned>(frames));
                        armed = true;
                    }
                    if (frame_record::isRecordingDone()) device->closeDevice();
                    return;
                }
                // The draws of each measured frame: a steady scene draws as many each frame.
                if (cpu0 != 0 && cpu1 == 0 && presented != countedFrame) {
                    countedFrame = presented;
                    fewestDraws = std::min(fewestDraws, frame_record::drawsOfLastFrame());
                    mostDraws = std::max(mostDraws, frame_record::drawsOfLastFrame());
                }
                if (shown >= static_cast<unsigned>(warmup) && cpu0 == 0) {
                    cpu0 = nowNs(CLOCK_PROCESS_CPUTIME_ID);
                    wall0 = nowNs(CLOCK_MONOTONIC);
                }
                if (shown >= static_cast<unsigned>(warmup + frames) && cpu1 == 0) {
                    cpu1 = nowNs(CLOCK_PROCESS_CPUTIME_ID);
                    wall1 = nowNs(CLOCK_MONOTONIC);
                    device->closeDevice();
                }
            });
        });
    if (hook) device->removeTurnHook(hook);
    if (runner) runner->detach();
    runner = nullptr;
    device->drop();
    if (failed || exitCode != 0) return 1;
    if (!recordPath.empty()) return frame_record::hasRecordingSucceeded() ? 0 : 1;
    if (cpu1 == 0) {
        std::printf("result failed\n");
        return 1;
    }
    std::printf("result startup_ms=%.3f cpu_per_frame_ms=%.4f wall_per_frame_ms=%.4f draws=%u-%u\n",
                (firstFrame - startedNs) / 1e6, (cpu1 - cpu0) / 1e6 / frames,
                (wall1 - wall0) / 1e6 / frames, fewestDraws, mostDraws);
    std::fflush(stdout);
    return 0;
}

// Runs a program with the arguments (STARTED stands for the time it is started); its standard
// output and exit status.
std::string runProgram(const std::vector<std::string>& arguments, int& status) {
    int pipeFds[2];
    status = -1;
    if (pipe(pipeFds) != 0) return "";
    const long long started = nowNs(CLOCK_MONOTONIC);
    const std::string startedText = std::to_string(started);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(
            const_cast<char*>(argument == "STARTED" ? startedText.c_str() : argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);  // the game's log
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    waitpid(pid, &status, 0);
    return output;
}

// The first line of a program's output, without its line end.
std::string capture(const std::vector<std::string>& arguments) {
    int status = 0;
    std::string output = runProgram(arguments, status);
    output = output.substr(0, output.find('\n'));
    return output.empty() ? "no answer" : output;
}

// Runs a side; the run's numbers, read from its output.
Run spawn(const std::vector<std::string>& arguments) {
    Run run;
    int status = 0;
    const std::string output = runProgram(arguments, status);
    const size_t at = output.find("result startup_ms=");
    if (at != std::string::npos &&
        std::sscanf(output.c_str() + at,
                    "result startup_ms=%lf cpu_per_frame_ms=%lf wall_per_frame_ms=%lf",
                    &run.startupMs, &run.cpuPerFrameMs, &run.wallPerFrameMs) == 3)
        run.ok = true;
    const size_t drawsAt = output.find(" draws=", at == std::string::npos ? 0 : at);
    if (run.ok && drawsAt != std::string::npos)
        run.draws = output.substr(drawsAt + 7, output.find('\n', drawsAt) - drawsAt - 7);
    if (arguments.size() > 1 && arguments[1] == "--record")
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

using oskel::bench::median;

int intOption(int argc, char** argv, const char* name, int fallback) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return std::max(1, std::atoi(argv[i] + length + 1));
    return fallback;
}

std::vector<std::string> listOption(int argc, char** argv, const char* name,
                                    std::vector<std::string> fallback) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) != 0 || argv[i][length] != '=') continue;
        std::vector<std::string> items;
        std::string rest = argv[i] + length + 1;
        for (size_t at; (at = rest.find(',')) != std::string::npos; rest.erase(0, at + 1))
            items.push_back(rest.substr(0, at));
        if (!rest.empty()) items.push_back(rest);
        return items;
    }
    return fallback;
}

// What the recorded frames hold, on one line: per frame, the fewest and most of each.
std::string describe(const std::string& path) {
    using namespace frame_record;
    SFrame frame;
    if (!readFrame(frame, path)) return "unreadable";
    struct SCount {
        size_t draws = 0, blended = 0, quads = 0, clears = 0, uploads = 0;
    } count, fewest{~size_t(0), ~size_t(0), ~size_t(0), ~size_t(0), ~size_t(0)}, most;
    size_t frames = 0;
    for (const SCommand& c : frame.commands) {
        if (c.kind == ECommand::Present) {
            ++frames;
            size_t SCount::*const fields[] = {&SCount::draws, &SCount::blended, &SCount::quads,
                                              &SCount::clears, &SCount::uploads};
            for (auto field : fields) {
                fewest.*field = std::min(fewest.*field, count.*field);
                most.*field = std::max(most.*field, count.*field);
            }
            count = SCount();
        }
        if (c.kind == ECommand::Clear) ++count.clears;
        if (c.kind == ECommand::Upload) ++count.uploads;
        if (c.kind != ECommand::DrawArrays && c.kind != ECommand::DrawElements &&
            c.kind != ECommand::Immediate)
            continue;
        ++count.draws;
        if (c.state.blend) ++count.blended;
        count.quads += c.mode == GL_QUADS       ? static_cast<size_t>(c.count) / 4
                       : c.mode == GL_TRIANGLES ? static_cast<size_t>(c.count) / 6
                       : c.mode == GL_TRIANGLE_STRIP || c.mode == GL_TRIANGLE_FAN
                           ? static_cast<size_t>(c.count - 2) / 2
                           : 0;
    }
    if (frames == 0) return "no frame";
    auto range = [](size_t low, size_t high) {
        return low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
    };
    std::string text = std::to_string(frames) + " frames, each " + range(fewest.draws, most.draws) +
                       " draws (" + range(fewest.blended, most.blended) + " blended), " +
                       range(fewest.quads, most.quads) + " quads, " +
                       range(fewest.clears, most.clears) + " clears, " +
                       range(fewest.uploads, most.uploads) + " uploads; " +
                       std::to_string(frame.textures.size()) + " textures";
    size_t texels = 0;
    for (const STexture& t : frame.textures)
        texels += static_cast<size_t>(t.widths[0]) * static_cast<size_t>(t.heights[0]);
    text += " (" + std::to_string(texels / 1024) + " K texels)";
    for (const std::string& note : frame.notes) text += "; " + note;
    return text;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef FRAME_BENCH_SHARED_LIBS
    // The drivers' calls from shared libraries pass the wrappers by: no frame would be counted.
    std::printf(
        "game_frame_bench needs the Release build, whose libraries are linked in "
        "statically (scripts/bench)\n");
    return 1;
#endif
    if (argc == 7 && std::strcmp(argv[1], "--game") == 0)
        return runGame(argv[2], argv[3], std::atoll(argv[4]), std::atoi(argv[5]),
                       std::atoi(argv[6]), "");
    if (argc == 7 && std::strcmp(argv[1], "--record") == 0)
        return runGame(argv[2], argv[3], 0, std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
    // Other arguments (such as the benchmark flags the bench script passes on) are not ours.
    const int rounds = intOption(argc, argv, "--rounds", 5);
    const int frames = intOption(argc, argv, "--frames", 300);
    const int warmup = intOption(argc, argv, "--warmup", 60);
    const std::vector<std::string> scenes =
        listOption(argc, argv, "--scenes", {"logos", "menu", "level"});
    const std::vector<std::string> drivers =
        listOption(argc, argv, "--drivers", {"opengl", "d3d8"});

    // The game's folders.
    const fs::path root = oskel::bench::makeGameFolders("brasquel-frame-bench");

    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string peer = (fs::path(self).parent_path() / "game_frame_peer").string();
    const std::string warmupText = std::to_string(warmup), framesText = std::to_string(frames);
    auto frameFile = [&](const std::string& scene, const std::string& driver) {
        return (root / (scene + "-" + driver + ".frame")).string();
    };

    // The recordings: one frame of each scene with each driver after the warm-up.
    for (const std::string& scene : scenes) {
        std::vector<std::string> recorded = drivers;
        if (std::find(recorded.begin(), recorded.end(), "opengl") == recorded.end())
            recorded.insert(recorded.begin(), "opengl");
        for (const std::string& driver : recorded) {
            const std::string path = frameFile(scene, driver);
            if (!spawn({self, "--record", scene, driver, warmupText, framesText, path}).ok) {
                std::printf("the recording of %s with %s failed\n", scene.c_str(), driver.c_str());
                fs::remove_all(root);
                return 1;
            }
            std::printf("recorded %s %s: %s\n", scene.c_str(), driver.c_str(),
                        describe(path).c_str());
            // The peer's picture of the OpenGL frame against the game's.
            if (driver == "opengl") {
                const std::string result = capture({peer, "--check", path});
                std::printf("  the peer's replay against the game's picture: %s\n", result.c_str());
            }
        }
    }

    // The sides of each scene and driver: the game and its peer; at the logos scene with OpenGL,
    // the bare program as well (for the start-up).
    struct Side {
        std::string scene, driver, name;
        std::vector<std::string> command;
        std::vector<double> startup, cpu, wall;
    };
    std::vector<Side> sides;
    for (const std::string& scene : scenes) {
        for (const std::string& driver : drivers) {
            sides.push_back({scene,
                             driver,
                             "game",
                             {self, "--game", scene, driver, "STARTED", warmupText, framesText},
                             {},
                             {},
                             {}});
            sides.push_back({scene,
                             driver,
                             "peer",
                             {peer, frameFile(scene, "opengl"), "STARTED", warmupText, framesText},
                             {},
                             {},
                             {}});
        }
    }
    sides.push_back({"logos",
                     "opengl",
                     "bare program",
                     {peer, "-", "STARTED", warmupText, framesText},
                     {},
                     {},
                     {}});

    std::printf("%d rounds of %d frames after %d, the sides in turns\n", rounds, frames, warmup);
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < sides.size(); ++k) {
            // Each pair's order turns round by round.
            const size_t index = round % 2 && k + 1 < sides.size() ? k ^ 1 : k;
            Side& side = sides[index];
            const Run run = spawn(side.command);
            if (!run.ok) {
                std::printf("round %d: the %s at %s with %s did not run\n", round,
                            side.name.c_str(), side.scene.c_str(), side.driver.c_str());
                fs::remove_all(root);
                return 1;
            }
            std::printf(
                "round %d, %s %s %s: start-up %.1f ms, %.3f ms CPU a frame, %.2f ms a frame%s\n",
                round, side.scene.c_str(), side.driver.c_str(), side.name.c_str(), run.startupMs,
                run.cpuPerFrameMs, run.wallPerFrameMs,
                run.draws.empty() ? "" : (", " + run.draws + " draws a frame").c_str());
            std::fflush(stdout);
            side.startup.push_back(run.startupMs);
            side.cpu.push_back(run.cpuPerFrameMs);
            side.wall.push_back(run.wallPerFrameMs);
        }
    }
    fs::remove_all(root);

    std::printf(
        "\nmedians over %d rounds (min-max), CPU a frame; the peers replay the OpenGL "
        "driver's recording of the scene:\n",
        rounds);
    for (size_t k = 0; k + 1 < sides.size(); k += 2) {
        const Side& game = sides[k];
        const Side& bare = sides[k + 1];
        auto range = [](const std::vector<double>& v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f (%.3f-%.3f)", median(v),
                          *std::min_element(v.begin(), v.end()),
                          *std::max_element(v.begin(), v.end()));
            return std::string(text);
        };
        std::printf("%s %s: game %s ms, peer (opengl recording) %s ms\n", game.scene.c_str(),
                    game.driver.c_str(), range(game.cpu).c_str(), range(bare.cpu).c_str());
        std::printf("frame %s %s: game/peer %.2f\n", game.scene.c_str(), game.driver.c_str(),
                    median(game.cpu) / median(bare.cpu));
    }
    for (const Side& game : sides) {
        if (game.scene != "logos" || game.driver != "opengl" || game.name != "game") continue;
        const Side& bare = sides.back();
        std::printf("start-up: game %.1f ms, bare program %.1f ms; game / bare program: %.2f\n",
                    median(game.startup), median(bare.startup),
                    median(game.startup) / median(bare.startup));
    }
    return 0;
}
