// The game's resident memory against the bytes of the textures it holds, at the main menu and
// inside a level, with each video driver (OpenGL and Direct3D 8), each run as a process of its
// own:
// - the game: its own start-up from the source folder with its home and data folders in a
//   temporary folder (one player, the driver chosen in the common profile, a window); at the main
//   menu, once settled, it measures itself, then opens the level through the loading scene and
//   measures itself again once the level has settled there;
// - the peer: a bare SDL2 + OpenGL program with a window of the same size and pixel format that
//   uploads textures of the same sizes and formats as the game held at that point, draws each once
//   and lets its own copies of the pixels go, then measures itself.
// A measure is the process's resident memory (VmRSS) and, from /proc/self/smaps_rollup, its
// proportional share (Pss) split into anonymous and file-backed pages, with the heap's bytes in
// use and free (mallinfo2) and the texture census (the engine's count of the live textures and of
// their pixels' bytes as uploaded).
//
// Mesa keeps copies of uploaded textures (llvmpipe its own of each): the peer holds the same, so
// the game's resident memory less the peer's is what the game keeps beyond one window, one
// OpenGL context and the driver's share of its textures. The ratio reported is that excess plus
// the textures' bytes once (the decoded pixels a 2D game needs), over the textures' bytes: 1.0
// when the game keeps nothing besides its textures, 2.0 when it keeps one more copy of each.
// Printed as, for each place and driver, the median of the rounds:
//   memory <menu|largest-level> <driver>: over textures <ratio>
// after the parts and the rounds' spread; last, the Direct3D 8 driver's resident memory over
// OpenGL's at each place.
//
// The level: every level holds the same texture pages (its backdrop of 1024 x 768, the two
// environment atlases, the buildings' and the play screen's atlases), so the largest is the one
// with the most nodes, "level19"; --level=NAME measures another.
//
// Usage: memory_bench [--rounds=N] [--level=NAME] [--drivers=opengl,d3d8]. Needs a display (the
// bench script gives a virtual one when there is none). Sound goes to OpenAL's null output unless
// ALSOFT_DRIVERS says otherwise.

#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"
#include "engine/core/event/SDeviceParameters.h"
#include "engine/device/IDevice.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/properties/EngineSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/ITexture.h"
#include "game/app/GApplication.h"
#include "game/config/GProfileKeys.h"
#include "game/scenes/GBaseSceneNode.h"
#include "game/scenes/GLoadingLevelScene.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLoadingLevelFile = "scenes/LoadingLevelScene.oscn";
// How long a place is left to settle before it is measured (animations started, pages loaded).
constexpr Uint32 kSettleMs = 3000;
// A place not reached within this time fails the run.
constexpr Uint32 kPlaceLimitMs = 60000;

// One measure of a process.
struct SMeasure {
    long long rssKb = 0, pssKb = 0, pssAnonKb = 0, pssFileKb = 0;
    long long heapUsedKb = 0, heapFreeKb = 0;
    long long textures = 0, textureBytes = 0;
};

long long fieldKb(const std::string& text, const char* name) {
    const size_t at = text.find(name);
    if (at == std::string::npos) return 0;
    return std::atoll(text.c_str() + at + std::strlen(name));
}

std::string readWhole(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

SMeasure measureSelf() {
    SMeasure m;
    const std::string status = readWhole("/proc/self/status");
    m.rssKb = fieldKb(status, "VmRSS:");
    const std::string rollup = readWhole("/proc/self/smaps_rollup");
    m.pssKb = fieldKb(rollup, "\nPss:");
    m.pssAnonKb = fieldKb(rollup, "Pss_Anon:");
    m.pssFileKb = fieldKb(rollup, "Pss_File:");
    const struct mallinfo2 heap = mallinfo2();
    m.heapUsedKb = static_cast<long long>(heap.uordblks + heap.hblkhd) / 1024;
    m.heapFreeKb = static_cast<long long>(heap.fordblks) / 1024;
    return m;
}

void printMeasure(const char* place, const SMeasure& m) {
    std::printf("measure %s rss=%lld pss=%lld anon=%lld file=%lld heap_used=%lld heap_free=%lld "
                "textures=%lld texture_bytes=%lld\n",
                place, m.rssKb, m.pssKb, m.pssAnonKb, m.pssFileKb, m.heapUsedKb, m.heapFreeKb,
                m.textures, m.textureBytes);
    std::fflush(stdout);
}

bool parseMeasure(const std::string& output, const std::string& place, SMeasure& m) {
    const std::string key = "measure " + place + " ";
    const size_t at = output.find(key);
    return at != std::string::npos &&
           std::sscanf(output.c_str() + at + key.size(),
                       "rss=%lld pss=%lld anon=%lld file=%lld heap_used=%lld heap_free=%lld "
                       "textures=%lld texture_bytes=%lld",
                       &m.rssKb, &m.pssKb, &m.pssAnonKb, &m.pssFileKb, &m.heapUsedKb,
                       &m.heapFreeKb, &m.textures, &m.textureBytes) == 8;
}

// ---- The game ----

// The live textures, one a line: width, height, colour format, mip chain (0 or 1).
void writeTextureList(const fs::path& path) {
    std::ofstream out(path);
    oskel::forEachLiveTexture(
        [](const oskel::ITexture& texture, void* user) {
            const oskel::dimension2di& size = texture.getSize();
            *static_cast<std::ofstream*>(user) << size.Width << ' ' << size.Height << ' '
                                               << static_cast<int>(texture.getColorFormat()) << ' '
                                               << (texture.hasMipMaps() ? 1 : 0) << '\n';
        },
        &out);
}

SMeasure measureGame(const fs::path& listPath) {
    SMeasure m = measureSelf();
    const oskel::STextureCensus census = oskel::takeTextureCensus();
    m.textures = census.Count;
    m.textureBytes = static_cast<long long>(census.Bytes);
    writeTextureList(listPath);
    return m;
}

// One player, the driver in a window, written through the game's own profile code before it
// starts.
bool writeProfiles(oskel::IDevice* device, int driver) {
    using namespace oskel;
    CPropertySet* settings = device->getEngineSettings();
    settings->setStringW(EngineSettingPublisherName, brasquel::GApplication::PublisherName);
    settings->setStringW(EngineSettingTitleName, brasquel::GApplication::TitleName);
    CProfileManager& profiles = CProfileManager::instance();
    brasquel::fillGameProfileDefaults(profiles.getCommonDefaults(), profiles.getNewProfileDefaults());
    profiles.setServices(device->getFileSystem(), settings);
    static_cast<void>(profiles.load());
    while (profiles.getProfileCount() > 0) profiles.removeProfile(0);
    if (!profiles.addProfile(L"Bench")) return false;
    profiles.getCommonProfile()->setInt(brasquel::ProfileKeyVideoDriver, driver);
    profiles.getCommonProfile()->setBool(brasquel::ProfileKeyFullScreen, false);
    profiles.setActiveProfile(0);
    const bool saved = profiles.saveUserProfiles();
    while (profiles.getProfileCount() > 0) profiles.removeProfile(0);  // the game reads the file
    return saved;
}

bool isTopScene(oskel::SceneManager* scenes, const wchar_t* className) {
    oskel::SceneNode* top = scenes ? scenes->getCurrentScene() : nullptr;
    return top && scenes->getTransitions().empty() && top->getClassName() == className;
}

int runGame(int driver, const std::string& level, const fs::path& listFolder) {
    using namespace oskel;
    using namespace brasquel;
    if (chdir(BRASQUEL_SOURCE_DIR) != 0) return 2;
    IDevice* device = createDevice(SDeviceParameters());
    if (!device) return 2;
    if (!writeProfiles(device, driver)) {
        device->drop();
        return 2;
    }
    enum EPhase { ToMenu, AtMenu, ToLevel, AtLevel, Done };
    EPhase phase = ToMenu;
    Uint32 since = SDL_GetTicks();
    bool failed = false;
    const int exitCode = brasquel::runGame(nullptr, nullptr, [&](GApplication& application) {
        SceneManager* scenes = application.getSceneManager();
        device->addTurnHook([&, scenes] {
            const Uint32 now = SDL_GetTicks();
            switch (phase) {
                case ToMenu:
                    if (isTopScene(scenes, L"GMainMenuScene")) {
                        phase = AtMenu;
                        since = now;
                    }
                    break;
                case AtMenu:
                    if (now - since < kSettleMs) return;
                    printMeasure("menu", measureGame(listFolder / "menu.textures"));
                    if (auto* menu = dynamic_cast<GBaseSceneNode*>(scenes->getCurrentScene())) {
                        SceneNode* scene = menu->switchToSceneFile(kLoadingLevelFile);
                        if (GLoadingLevelScene* loading = asLoadingLevelScene(scene))
                            loading->setLevelName(level.c_str());
                    }
                    phase = ToLevel;
                    since = now;
                    return;
                case ToLevel:
                    // The play screen, or its objectives over it.
                    if (isTopScene(scenes, L"GGamePlayScene") ||
                        isTopScene(scenes, L"GLevelObjectivesScene")) {
                        phase = AtLevel;
                        since = now;
                    }
                    break;
                case AtLevel:
                    if (now - since < kSettleMs) return;
                    printMeasure("largest-level", measureGame(listFolder / "largest-level.textures"));
                    phase = Done;
                    device->closeDevice();
                    return;
                case Done:
                    return;
            }
            if (now - since > kPlaceLimitMs) {
                failed = true;
                phase = Done;
                device->closeDevice();
            }
        });
    });
    device->drop();
    return failed ? 3 : exitCode;
}

// ---- The peer ----

struct STextureSize {
    int width = 0, height = 0, format = 0, mipMaps = 0;
};

std::vector<STextureSize> readTextureList(const char* path) {
    std::vector<STextureSize> sizes;
    std::ifstream in(path);
    STextureSize s;
    while (in >> s.width >> s.height >> s.format >> s.mipMaps) sizes.push_back(s);
    return sizes;
}

// Uploads a texture of the size in the format the game's OpenGL driver uploads the colour format
// with, its levels filled with a pattern (so that every page is really written), and draws it.
void uploadLikeTheGame(const STextureSize& s) {
    GLint internal = GL_RGBA;
    GLenum format = GL_BGRA, type = GL_UNSIGNED_BYTE;
    int bytes = 4;
    switch (static_cast<oskel::ECOLOR_FORMAT>(s.format)) {
        case oskel::ECF_A1R5G5B5: type = GL_UNSIGNED_SHORT_1_5_5_5_REV; bytes = 2; break;
        case oskel::ECF_R5G6B5: internal = GL_RGB; format = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; bytes = 2; break;
        case oskel::ECF_R8G8B8: internal = GL_RGB; format = GL_RGB; bytes = 3; break;
        case oskel::ECF_A8R8G8B8: break;
        default: return;  // no colour (a depth attachment): nothing of the like is uploaded
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s.mipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    int w = s.width, h = s.height;
    for (GLint level = 0;; ++level) {
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * bytes);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 131u + 7u);
        glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, format, type, pixels.data());
        if (!s.mipMaps || (w == 1 && h == 1)) break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-1, -1);
    glTexCoord2f(1, 0); glVertex2f(-0.9f, -1);
    glTexCoord2f(1, 1); glVertex2f(-0.9f, -0.9f);
    glTexCoord2f(0, 1); glVertex2f(-1, -0.9f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

int runPeer(const char* listPath) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("Peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1024, 768, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 2;
    SDL_GL_SetSwapInterval(1);
    const std::vector<STextureSize> sizes = readTextureList(listPath);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const STextureSize& s : sizes) uploadLikeTheGame(s);
    // Frames for a while, as the game settles before it measures.
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < kSettleMs / 3) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        SDL_Delay(10);
    }
    printMeasure("peer", measureSelf());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// ---- The runs ----

std::string spawn(const std::string& self, const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);  // the game's log
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv{const_cast<char*>(self.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return output;
}

std::string option(int argc, char** argv, const char* name, const std::string& fallback) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') return argv[i] + length + 1;
    return fallback;
}

using oskel::bench::median;

// A value's median with its spread over the rounds.
std::string spread(const std::vector<double>& values, const char* format) {
    char text[128];
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const std::string f = std::string(format) + " (" + format + ".." + format + ")";
    std::snprintf(text, sizeof text, f.c_str(), median(values), values.empty() ? 0 : *low,
                  values.empty() ? 0 : *high);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--game") == 0)
        return runGame(std::atoi(argv[2]), argv[3], argv[4]);
    if (argc == 3 && std::strcmp(argv[1], "--peer") == 0) return runPeer(argv[2]);

    const int rounds = std::max(1, std::atoi(option(argc, argv, "--rounds", "3").c_str()));
    const std::string level = option(argc, argv, "--level", "level19");
    const std::string driverList = option(argc, argv, "--drivers", "opengl,d3d8");

    const fs::path root = oskel::bench::makeGameFolders("brasquel-memory-bench");
    const std::string self = fs::canonical("/proc/self/exe").string();

    const std::map<std::string, int> drivers{{"opengl", oskel::DriverOpenGL}, {"d3d8", oskel::DriverDirect3D8}};
    const char* places[] = {"menu", "largest-level"};
    std::printf("%d rounds, the level %s; medians with the rounds' spread (low..high)\n", rounds, level.c_str());
    int result = 0;
    std::map<std::string, double> totals[2];  // the game's resident MB by place and driver
    std::stringstream names(driverList);
    std::string driverName;
    while (std::getline(names, driverName, ',')) {
        const auto driver = drivers.find(driverName);
        if (driver == drivers.end()) {
            std::printf("unknown driver %s\n", driverName.c_str());
            return 2;
        }
        // Per place: the ratio and the parts of the excess (MB), one entry a round.
        struct SParts {
            std::vector<double> ratio, textureMb, gameRssMb, peerRssMb, excessMb, anonMb, fileMb, heapUsedMb,
                heapFreeMb, textures;
        } parts[2];
        for (int round = 0; round < rounds; ++round) {
            const std::string output = spawn(self, {"--game", std::to_string(driver->second), level, root.string()});
            for (int p = 0; p < 2; ++p) {
                SMeasure game, peer;
                if (!parseMeasure(output, places[p], game)) {
                    std::printf("round %d: the game (%s) did not reach the %s\n", round, driverName.c_str(),
                                places[p]);
                    result = 1;
                    continue;
                }
                const std::string list = (root / (std::string(places[p]) + ".textures")).string();
                if (!parseMeasure(spawn(self, {"--peer", list}), "peer", peer)) {
                    std::printf("round %d: the peer did not run\n", round);
                    result = 1;
                    continue;
                }
                const double textureMb = game.textureBytes / 1048576.0;
                const double excessMb = (game.rssKb - peer.rssKb) / 1024.0;
                SParts& part = parts[p];
                part.textureMb.push_back(textureMb);
                part.gameRssMb.push_back(game.rssKb / 1024.0);
                part.peerRssMb.push_back(peer.rssKb / 1024.0);
                part.excessMb.push_back(excessMb);
                part.ratio.push_back(textureMb > 0 ? (excessMb + textureMb) / textureMb : 0);
                part.anonMb.push_back((game.pssAnonKb - peer.pssAnonKb) / 1024.0);
                part.fileMb.push_back((game.pssFileKb - peer.pssFileKb) / 1024.0);
                part.heapUsedMb.push_back((game.heapUsedKb - peer.heapUsedKb) / 1024.0);
                part.heapFreeMb.push_back((game.heapFreeKb - peer.heapFreeKb) / 1024.0);
                part.textures.push_back(static_cast<double>(game.textures));
                std::printf("round %d, %s, %s: game %.1f MB, peer %.1f MB, textures %.1f MB (%lld)\n", round,
                            driverName.c_str(), places[p], game.rssKb / 1024.0, peer.rssKb / 1024.0,
                            textureMb, game.textures);
                std::fflush(stdout);
            }
        }
        for (int p = 0; p < 2; ++p) {
            const SParts& part = parts[p];
            if (part.ratio.empty()) continue;
            std::printf("  %s %s: game %s MB resident, peer %s MB, textures %s MB in %s; game less peer: "
                        "%s MB (Pss anonymous %s, file %s; heap in use %s, heap free %s)\n",
                        places[p], driverName.c_str(), spread(part.gameRssMb, "%.1f").c_str(),
                        spread(part.peerRssMb, "%.1f").c_str(), spread(part.textureMb, "%.1f").c_str(),
                        spread(part.textures, "%.0f").c_str(), spread(part.excessMb, "%.1f").c_str(),
                        spread(part.anonMb, "%.1f").c_str(), spread(part.fileMb, "%.1f").c_str(),
                        spread(part.heapUsedMb, "%.1f").c_str(), spread(part.heapFreeMb, "%.1f").c_str());
            std::printf("  %s %s: over textures %s\n", places[p], driverName.c_str(),
                        spread(part.ratio, "%.2f").c_str());
            std::printf("memory %s %s: over textures %.2f\n", places[p], driverName.c_str(), median(part.ratio));
            totals[p][driverName] = median(part.gameRssMb);
            std::fflush(stdout);
        }
    }
    for (int p = 0; p < 2; ++p)
        if (totals[p].count("opengl") && totals[p].count("d3d8"))
            std::printf("%s: d3d8 over opengl, resident %.2f (goal: at most 1.1)\n", places[p],
                        totals[p]["d3d8"] / totals[p]["opengl"]);
    fs::remove_all(root);
    return result;
}
