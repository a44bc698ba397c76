// The frame benchmark's peer: a bare SDL2 + OpenGL program (no engine code) that draws what the
// game drew in one recorded frame (bench/GLFrameRecord.h), every frame, at the game's pace. It
// uploads the frame's textures once (the same sizes and formats), then each frame makes the
// frame's clears, texture uploads and draws with plain OpenGL calls, setting a state only when
// it differs from the one the previous draw left, as a program written for these draws would.
//
// Usage: game_frame_peer FRAME_FILE STARTED_NS WARMUP FRAMES (the benchmark starts it); prints
// the benchmark's result line. Without a frame file ("-") it only clears and presents.

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "bench/GLFrameRecord.h"

using namespace frame_record;

namespace {

// The game's loop: a frame when an update step of this many milliseconds is due.
constexpr Uint32 kStepMs = 10;

// Reads the given clock as a single count of nanoseconds; the monotonic clock times start-up and
// wall time, and the process CPU clock counts the time of all of the process's threads.
long long nowNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

using BlendFuncSeparateProc = void (*)(GLenum, GLenum, GLenum, GLenum);

// Plays the recorded frame into the current context.
class CReplay {
public:
    // Splits the commands into frames, each ending at a Present. For example, [Clear, Draw,
    // Present, Clear, Draw, Present] gives starts {0, 3}; a list with no Present gives {0}; an
    // empty list gives no starts.
    explicit CReplay(SFrame frame) : m_frame(std::move(frame)) {
        bool starts = true;
        for (size_t i = 0; i < m_frame.commands.size(); ++i) {
            if (starts) m_frameStarts.push_back(i);
            starts = m_frame.commands[i].kind == ECommand::Present;
        }
    }

    // Needs the window's context to be current. Looks up glBlendFuncSeparate at run time, since it
    // is not among the functions gl.h links directly. Then it creates one texture per recorded
    // texture, with the recorded filters, wrap modes and every mip level, before any frame is
    // drawn.
    void upload() {
        m_blendFuncSeparate =
            reinterpret_cast<BlendFuncSeparateProc>(SDL_GL_GetProcAddress("glBlendFuncSeparate"));
        // The recorded rows are tightly packed, so rows whose width in bytes is not a multiple of
        // 4 must not be padded on upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (const STexture& t : m_frame.textures) {
            GLuint name = 0;
            glGenTextures(1, &name);
            // Recorded texture ids are the game's names; draws and uploads reach the peer's own
            // names through this map.
            m_names[t.id] = name;
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.magFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.wrapS);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.wrapT);
            if (t.maxAnisotropy > 1)
                glTexParameterf(GL_TEXTURE_2D, 0x84FE /* MAX_ANISOTROPY */, t.maxAnisotropy);
            // Caps the mip chain at the levels actually uploaded, so a texture with fewer levels
            // than a full chain still counts as complete.
            if (t.levels.size() > 1)
                glTexParameteri(GL_TEXTURE_2D, 0x813D /* MAX_LEVEL */,
                                static_cast<GLint>(t.levels.size() - 1));
            // Every level is sent as RGBA bytes; the internal format and sizes come from the
            // recording.
            for (size_t level = 0; level < t.levels.size(); ++level)
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), t.internalFormat,
                             t.widths[level], t.heights[level], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             t.levels[level].data());
        }
        // Leaves texture 0 bound and resets the bind cache to match, so the first bind() in a
        // frame is not wrongly skipped.
        glBindTexture(GL_TEXTURE_2D, 0);
        m_boundTexture = 0;
    }

    // The recorded frames.
    size_t frameCount() const { return std::max<size_t>(1, m_frameStarts.size()); }

    // Draws a recorded frame (counted from the first, round again after the last).
    void drawFrame(size_t index) {
        // The index wraps around the recorded frames. With 2 frames, index 5 draws frame 1. With
        // no starts, drawing begins at command 0 and stops at the first Present or at the end.
        const size_t start = m_frameStarts.empty() ? 0 : m_frameStarts[index % frameCount()];
        for (size_t i = start; i < m_frame.commands.size(); ++i) {
            const SCommand& c = m_frame.commands[i];
            // A Present ends this frame; the caller swaps buffers.
            if (c.kind == ECommand::Present) return;
            switch (c.kind) {
                case ECommand::Present:
                    break;
                case ECommand::Clear:
                    apply(c.state);
                    glClearColor(c.clearColor[0], c.clearColor[1], c.clearColor[2],
                                 c.clearColor[3]);
                    glClear(c.clearMask);
                    break;
                case ECommand::Upload:
                    // Uploads go to the texture named in the command, not the one the state binds,
                    // and they leave it bound in the cache for later draws.
                    bind(name(c.texture));
                    // A whole upload redefines the level and may carry no pixels, which only
                    // allocates it. A partial upload with no pixels is skipped.
                    if (c.whole)
                        glTexImage2D(GL_TEXTURE_2D, c.level, c.internalFormat, c.width, c.height, 0,
                                     c.format, c.type,
                                     c.pixels.empty() ? nullptr : c.pixels.data());
                    else if (!c.pixels.empty())
                        glTexSubImage2D(GL_TEXTURE_2D, c.level, c.x, c.y, c.width, c.height,
                                        c.format, c.type, c.pixels.data());
                    break;
                case ECommand::DrawArrays:
                case ECommand::DrawElements:
                    apply(c.state);
                    // Client arrays are switched on or off only when they change, but their
                    // pointers are set again for each draw, since each command carries its own
                    // data.
                    point(GL_VERTEX_ARRAY, c.vertices, m_vertexOn);
                    point(GL_COLOR_ARRAY, c.colors, m_colorOn);
                    point(GL_TEXTURE_COORD_ARRAY, c.texCoords, m_texCoordOn);
                    if (c.kind == ECommand::DrawArrays)
                        glDrawArrays(c.mode, 0, c.count);
                    else
                        glDrawElements(c.mode, c.count, GL_UNSIGNED_SHORT, c.indices.data());
                    break;
                case ECommand::Immediate:
                    apply(c.state);
                    // The colour and texture coordinate are sent per vertex only when the
                    // recording had them; otherwise the current colour from apply() holds.
                    glBegin(c.mode);
                    for (const SImmediateVertex& v : c.immediate) {
                        if (c.immediateColor)
                            glColor4ub(v.color[0], v.color[1], v.color[2], v.color[3]);
                        if (c.immediateTexCoord) glTexCoord2f(v.s, v.t);
                        glVertex2f(v.x, v.y);
                    }
                    glEnd();
                    break;
            }
        }
    }

private:
    // An id the recording holds no texture for maps to 0, the default texture.
    GLuint name(GLuint recorded) const {
        const auto it = m_names.find(recorded);
        return it == m_names.end() ? 0 : it->second;
    }

    // Skips glBindTexture when the texture is already bound, as tracked in m_boundTexture.
    void bind(GLuint texture) {
        if (texture == m_boundTexture) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        m_boundTexture = texture;
    }

    // Sets a capability only on the first apply() or when it differs from the last one set, and it
    // stores the new value in the shadow state.
    static void enable(GLenum cap, GLboolean on, GLboolean& was, bool first) {
        if (!first && on == was) return;
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
        was = on;
    }

    // Tracks each array's enabled flag in the given member, so a draw that needs the same arrays
    // as the previous one makes no client-state calls.
    void point(GLenum array, const SArray& a, bool& on) {
        if (a.enabled != on) {
            if (a.enabled)
                glEnableClientState(array);
            else
                glDisableClientState(array);
            on = a.enabled;
        }
        if (!a.enabled) return;
        if (array == GL_VERTEX_ARRAY) glVertexPointer(a.size, a.type, 0, a.data.data());
        if (array == GL_COLOR_ARRAY) glColorPointer(a.size, a.type, 0, a.data.data());
        if (array == GL_TEXTURE_COORD_ARRAY) glTexCoordPointer(a.size, a.type, 0, a.data.data());
    }

    // Compares all 16 floats with the shadow copy; the first apply() loads every matrix anyway,
    // whatever the shadow holds.
    static void loadMatrix(GLenum mode, const GLfloat* to, GLfloat* was, bool first) {
        if (!first && std::memcmp(to, was, sizeof(GLfloat) * 16) == 0) return;
        glMatrixMode(mode);
        glLoadMatrixf(to);
        std::memcpy(was, to, sizeof(GLfloat) * 16);
    }

    // Brings the context from the shadow state m_state to s with as few calls as it can. On the
    // first call, every state is set, because the shadow starts as a default SState that need not
    // match the context.
    void apply(const SState& s) {
        SState& w = m_state;
        const bool first = m_first;
        m_first = false;
        // The viewport is compared as a whole; a change in any one of the four values sends all
        // four.
        if (first || std::memcmp(s.viewport, w.viewport, sizeof w.viewport) != 0)
            glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
        enable(GL_SCISSOR_TEST, s.scissorTest, w.scissorTest, first);
        // The scissor rectangle is sent only while the test is on.
        if (s.scissorTest && (first || std::memcmp(s.scissor, w.scissor, sizeof w.scissor) != 0))
            glScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
        enable(GL_BLEND, s.blend, w.blend, first);
        if (s.blend && (first || s.blendSrcRgb != w.blendSrcRgb || s.blendDstRgb != w.blendDstRgb ||
                        s.blendSrcAlpha != w.blendSrcAlpha || s.blendDstAlpha != w.blendDstAlpha)) {
            // The separate function is used only when the colour and alpha factors differ and the
            // driver exposes it; otherwise the colour pair is used for both.
            if ((s.blendSrcRgb != s.blendSrcAlpha || s.blendDstRgb != s.blendDstAlpha) &&
                m_blendFuncSeparate)
                m_blendFuncSeparate(s.blendSrcRgb, s.blendDstRgb, s.blendSrcAlpha, s.blendDstAlpha);
            else
                glBlendFunc(s.blendSrcRgb, s.blendDstRgb);
        }
        enable(GL_ALPHA_TEST, s.alphaTest, w.alphaTest, first);
        if (s.alphaTest && (first || s.alphaFunc != w.alphaFunc || s.alphaRef != w.alphaRef))
            glAlphaFunc(s.alphaFunc, s.alphaRef);
        enable(GL_DEPTH_TEST, s.depthTest, w.depthTest, first);
        if (s.depthTest && (first || s.depthFunc != w.depthFunc)) glDepthFunc(s.depthFunc);
        // The depth mask is set whether or not the depth test is on, since depth writes also
        // happen with the test off.
        if (first || s.depthMask != w.depthMask) glDepthMask(s.depthMask);
        enable(GL_CULL_FACE, s.cullFace, w.cullFace, first);
        if (s.cullFace && (first || s.cullFaceMode != w.cullFaceMode)) glCullFace(s.cullFaceMode);
        if (first || s.frontFace != w.frontFace) glFrontFace(s.frontFace);
        if (first || s.shadeModel != w.shadeModel) glShadeModel(s.shadeModel);
        enable(GL_TEXTURE_2D, s.texture2D, w.texture2D, first);
        // Binding waits until texturing is on; with it off, the last texture stays bound.
        if (s.texture2D) bind(name(s.texture));
        // The environment mode and all 14 combine values are compared together; any difference
        // sends the mode, and, in combine mode, all 14 combine values.
        if (first || s.textureEnvMode != w.textureEnvMode ||
            std::memcmp(s.combine, w.combine, sizeof s.combine) != 0) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.textureEnvMode);
            if (s.textureEnvMode == 0x8570 /* GL_COMBINE */)
                for (int i = 0; i < 14; ++i)
                    glTexEnvi(GL_TEXTURE_ENV, kCombineNames[i], s.combine[i]);
        }
        // The modelview matrix is loaded last. Any matrix mode change therefore ends with
        // modelview current, whenever the modelview matrix itself also changed.
        loadMatrix(GL_PROJECTION, s.projection, w.projection, first);
        loadMatrix(GL_TEXTURE, s.textureMatrix, w.textureMatrix, first);
        loadMatrix(GL_MODELVIEW, s.modelView, w.modelView, first);
        // The current colour is kept here because glColor4ub in immediate draws also changes it;
        // the shadow copy only follows what apply() sent.
        if (first || std::memcmp(s.currentColor, w.currentColor, sizeof w.currentColor) != 0) {
            glColor4f(s.currentColor[0], s.currentColor[1], s.currentColor[2], s.currentColor[3]);
            std::memcpy(w.currentColor, s.currentColor, sizeof w.currentColor);
        }
        // Copies the values that enable() and loadMatrix() do not store themselves, so the next
        // apply() compares against this draw's state.
        w.viewport[0] = s.viewport[0], w.viewport[1] = s.viewport[1];
        w.viewport[2] = s.viewport[2], w.viewport[3] = s.viewport[3];
        std::memcpy(w.scissor, s.scissor, sizeof w.scissor);
        w.blendSrcRgb = s.blendSrcRgb, w.blendDstRgb = s.blendDstRgb;
        w.blendSrcAlpha = s.blendSrcAlpha, w.blendDstAlpha = s.blendDstAlpha;
        w.alphaFunc = s.alphaFunc, w.alphaRef = s.alphaRef, w.depthFunc = s.depthFunc;
        w.depthMask = s.depthMask;
        w.cullFaceMode = s.cullFaceMode, w.frontFace = s.frontFace, w.shadeModel = s.shadeModel;
        w.textureEnvMode = s.textureEnvMode;
        std::memcpy(w.combine, s.combine, sizeof w.combine);
    }

    // The whole recording is owned here; draws point straight into its arrays and index lists.
    SFrame m_frame;
    // Filled once by the constructor; frameCount() and drawFrame() index into it.
    std::vector<size_t> m_frameStarts;  // each frame's first command
    // The recorded texture id mapped to the peer's texture name, filled by upload().
    std::map<GLuint, GLuint> m_names;
    BlendFuncSeparateProc m_blendFuncSeparate = nullptr;
    // What apply() last sent; fields for disabled capabilities may hold values never sent.
    SState m_state;
    // True until the first apply(), which then sets every state.
    bool m_first = true;
    GLuint m_boundTexture = 0;
    bool m_vertexOn = false, m_colorOn = false, m_texCoordOn = false;
};

}  // namespace

// A window of the recorded frame's size with the game's pixel format, its context current.
SDL_GLContext openWindow(const SFrame& frame, SDL_Window*& window) {
    // The pixel format asks for 8-bit colour channels and the recording's depth and stencil sizes,
    // so the peer draws into the same kind of buffer.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, frame.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, frame.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The compatibility profile keeps the fixed-function calls that replay uses (glBegin, client
    // arrays, matrices) available.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frame.width,
                              frame.height, SDL_WINDOW_OPENGL);
    // On failure, SDL is left initialised and the window may exist; callers then simply return.
    return window ? SDL_GL_CreateContext(window) : nullptr;
}

// Draws the frame once and compares it with the game's picture of it: prints how many pixels
// differ (by more than 2 in a channel) and the largest difference.
int check(const std::string& path) {
    // A file that cannot be read gives 2, the same code as a window or context failure.
    SFrame frame;
    if (!readFrame(frame, path)) return 2;
    SDL_Window* window = nullptr;
    SDL_GLContext context = openWindow(frame, window);
    if (!context) return 2;
    // Takes the picture and size before the frame is moved into the replay.
    std::vector<uint8_t> picture = frame.picture;
    const GLint width = frame.width, height = frame.height;
    CReplay replay(std::move(frame));
    replay.upload();
    // Only the first recorded frame is drawn, and the buffer is not swapped, so the back buffer
    // still holds it for the read-back.
    replay.drawFrame(0);
    std::vector<uint8_t> drawn(picture.size());
    // Packs rows tightly, so the read-back matches the picture's byte layout, 4 bytes a pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
    size_t differing = 0;
    int largest = 0;
    // Compares only red, green and blue; alpha is skipped. For example, a game pixel (10,20,30)
    // drawn as (10,23,30) differs by 3, which counts as differing and may raise largest to 3.
    for (size_t i = 0; i + 3 < picture.size(); i += 4) {
        int most = 0;
        for (size_t k = 0; k < 3; ++k)
            most = std::max(most, std::abs(int(picture[i + k]) - int(drawn[i + k])));
        if (most > 2) ++differing;
        largest = std::max(largest, most);
    }
    std::printf("check pixels=%zu differing=%zu largest=%d\n", picture.size() / 4, differing,
                largest);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    // An empty picture gives 1 even though the line was printed, so a frame recorded without a
    // picture fails the check.
    return picture.empty() ? 1 : 0;
}

// The frame file's commands, one a line, for a look at what a scene draws.
int dump(const std::string& path) {
    // Prints the window, then the textures, then one line for each command's kind and state. After
    // that come sample data for each command, capped at 12 vertex floats, 8 texture coordinates
    // and 16 colour bytes.
    SFrame frame;
    if (!readFrame(frame, path)) return 2;
    std::printf("window %dx%d, depth %d, stencil %d\n", frame.width, frame.height, frame.depthBits,
                frame.stencilBits);
    for (const STexture& t : frame.textures)
        std::printf(
            "texture %u: %dx%d, %zu levels, internal 0x%x, min 0x%x mag 0x%x, anisotropy %.0f\n",
            t.id, t.widths[0], t.heights[0], t.levels.size(), t.internalFormat, t.minFilter,
            t.magFilter, t.maxAnisotropy);
    // For an upload, the line shows the upload's texture; for other commands, it shows the state's
    // bound texture.
    for (const SCommand& c : frame.commands) {
        const SState& s = c.state;
        std::printf(
            "%s mode 0x%x count %d texture %u (%s) blend %d 0x%x/0x%x alpha test %d depth %d/%d "
            "cull %d 0x%x front 0x%x env 0x%x viewport %d %d %d %d scissor %d colours %d/%d\n",
            c.kind == ECommand::Clear       ? "clear"
            : c.kind == ECommand::Upload    ? "upload"
            : c.kind == ECommand::Immediate ? "immediate"
            : c.kind == ECommand::Present   ? "present"
                                            : "draw",
            c.mode, c.count, c.kind == ECommand::Upload ? c.texture : s.texture,
            s.texture2D ? "on" : "off", s.blend, s.blendSrcRgb, s.blendDstRgb, s.alphaTest,
            s.depthTest, s.depthMask, s.cullFace, s.cullFaceMode, s.frontFace, s.textureEnvMode,
            s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3], s.scissorTest,
            c.colors.enabled, c.colors.size);
    }
    for (const SCommand& c : frame.commands) {
        // Sample values are shown only for float arrays; other types get no lines.
        if (c.vertices.enabled && c.vertices.type == GL_FLOAT) {
            const auto* v = reinterpret_cast<const GLfloat*>(c.vertices.data.data());
            const size_t n = c.vertices.data.size() / sizeof(GLfloat);
            std::printf("  vertices (%d):", c.vertices.size);
            for (size_t i = 0; i < n && i < 12; ++i) std::printf(" %.1f", v[i]);
            std::printf("\n");
        }
        if (c.texCoords.enabled && c.texCoords.type == GL_FLOAT) {
            const auto* v = reinterpret_cast<const GLfloat*>(c.texCoords.data.data());
            const size_t n = c.texCoords.data.size() / sizeof(GLfloat);
            std::printf("  tex (%d):", c.texCoords.size);
            for (size_t i = 0; i < n && i < 8; ++i) std::printf(" %.2f", v[i]);
            std::printf("\n");
        }
        if (c.colors.enabled) {
            std::printf("  colours:");
            for (size_t i = 0; i < c.colors.data.size() && i < 16; ++i)
                std::printf(" %u", c.colors.data[i]);
            std::printf("\n");
        }
        // Indexed draws also print their matrices and combine values, since those matter for
        // reading their output.
        if (c.kind == ECommand::DrawElements) {
            std::printf("  indices:");
            for (uint16_t i : c.indices) std::printf(" %u", i);
            std::printf("\n  projection:");
            for (float f : c.state.projection) std::printf(" %.4f", f);
            std::printf("\n  modelview:");
            for (float f : c.state.modelView) std::printf(" %.4f", f);
            std::printf("\n  combine:");
            for (GLint k : c.state.combine) std::printf(" 0x%x", k);
            std::printf("\n");
        }
    }
    for (const std::string& note : frame.notes) std::printf("note: %s\n", note.c_str());
    return 0;
}

// --dump and --check take one file and open no measured loop. Any other call needs exactly four
// arguments.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) return dump(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return check(argv[2]);
    if (argc != 5) {
        std::fprintf(stderr, "usage: game_frame_peer FRAME_FILE|- STARTED_NS WARMUP FRAMES\n");
        return 2;
    }
    const std::string path = argv[1];
    const long long started = std::atoll(argv[2]);
    const int warmup = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    SFrame frame;
    // This size applies only to the bare program ("-"), where no file sets it; a readable frame
    // file sets its own size.
    frame.width = 1024;
    frame.height = 768;
    if (path != "-" && !readFrame(frame, path)) {
        std::fprintf(stderr, "game_frame_peer: cannot read the frame file %s\n", path.c_str());
        return 2;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = openWindow(frame, window);
    if (!context) return 2;
    // Vsync can hold each swap to the display's rate, as it does in the game.
    SDL_GL_SetSwapInterval(1);  // as the game's default profile asks
    const bool replaying = path != "-";
    CReplay replay(std::move(frame));
    if (replaying) replay.upload();

    long long firstFrame = 0, cpu0 = 0, cpu1 = 0, wall0 = 0, wall1 = 0;
    unsigned presented = 0;
    // Starting a step in the past makes the first pass of the loop draw and present at once, so
    // start-up ends at the first frame.
    Uint32 last = SDL_GetTicks() - kStepMs;
    bool running = true;
    while (running) {
        // Checked at the top of the loop, so firstFrame is taken just after the first swap
        // returns.
        if (presented >= 1 && firstFrame == 0) firstFrame = nowNs(CLOCK_MONOTONIC);
        // The measured stretch starts after warmup presents. With warmup 60 and frames 300, it
        // runs from 60 presents to 360 presents.
        if (presented >= static_cast<unsigned>(warmup) && cpu0 == 0) {
            cpu0 = nowNs(CLOCK_PROCESS_CPUTIME_ID);
            wall0 = nowNs(CLOCK_MONOTONIC);
        }
        // Stops as soon as the last measured frame is presented, so exactly frames presents fall
        // between the two readings.
        if (presented >= static_cast<unsigned>(warmup + frames)) {
            cpu1 = nowNs(CLOCK_PROCESS_CPUTIME_ID);
            wall1 = nowNs(CLOCK_MONOTONIC);
            break;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        const Uint32 now = SDL_GetTicks();
        // The unsigned subtraction still gives the elapsed time when the tick counter wraps.
        if (now - last >= kStepMs) {
            // Advancing by a fixed step keeps the game's pace. For example, with last 1000 and now
            // 1013, a frame is drawn, last becomes 1010, and the next frame is due at 1020.
            last += kStepMs;
            // After a stall, with last 1010 and now 1300, last jumps to 1300, so no burst of
            // catch-up frames follows.
            if (now - last > 200) last = now;  // a long lag is cut, as the game's loop does
            if (replaying) {
                // The measured frames replay the recorded ones in order; the warm-up replays
                // them from the first as well.
                replay.drawFrame(presented >= static_cast<unsigned>(warmup) ? presented - warmup
                                                                            : presented);
            } else {
                // The bare program only clears colour and depth; this is the least a frame can be
                // for the start-up comparison.
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            SDL_GL_SwapWindow(window);
            ++presented;
        } else {
            // Sleeps instead of spinning between steps, as the game's loop does, so idle time does
            // not count as CPU time.
            SDL_Delay(1);
        }
    }
    // A window closed early leaves cpu1 at 0, and only the failure line is printed.
    if (cpu1 == 0) {
        std::printf("result failed\n");
    } else {
        std::printf("result startup_ms=%.3f cpu_per_frame_ms=%.4f wall_per_frame_ms=%.4f\n",
                    (firstFrame - started) / 1e6, (cpu1 - cpu0) / 1e6 / frames,
                    (wall1 - wall0) / 1e6 / frames);
    }
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    // The exit code follows the result line, so a failed run also fails as a process.
    return cpu1 ? 0 : 1;
}
