/*
 * Records a stretch of the game's OpenGL frames by standing in for the drawing calls and the swap:
 * each wrapper passes its call on to the real one and, while recording, also appends a command to
 * the shared g_frame. recordFrames arms the recorder; the next swap turns it to recording, so the
 * record starts with the first call of the following frame. Each recorded swap appends a Present
 * and counts down. The last one reads back the named textures, writes the file and ends in Done.
 * Vertices given between glBegin and glEnd gather in g_immediate until glEnd adds them as one
 * command.
 */
#include "bench/GLFrameRecorder.h"

#include <SDL.h>

#include <algorithm>
#include <set>

#include "bench/GLFrameRecord.h"

namespace frame_record {
namespace {

// Names beyond OpenGL 1.1's header.
constexpr GLenum kBlendDstRgb = 0x80C8, kBlendSrcRgb = 0x80C9, kBlendDstAlpha = 0x80CA,
                 kBlendSrcAlpha = 0x80CB, kActiveTexture = 0x84E0, kClientActiveTexture = 0x84E1,
                 kTexture0 = 0x84C0, kFramebufferBinding = 0x8CA6, kCombine = 0x8570,
                 kMaxAnisotropy = 0x84FE;

// Counts every real swap, whatever the phase.
unsigned g_presented = 0;
unsigned g_framesLeft = 0;
// g_draws counts the draw calls since the last swap; each swap moves it to g_drawsOfLastFrame and
// starts it again from 0.
unsigned g_draws = 0, g_drawsOfLastFrame = 0;
// Idle until recordFrames; Armed until the next swap; Recording for the asked number of swaps;
// Done once the file is written (or at once for a count of 0).
enum class EPhase { Idle, Armed, Recording, Done } g_phase = EPhase::Idle;
bool g_succeeded = false;
std::string g_path;
SFrame g_frame;
SCommand g_immediate;  // the glBegin .. glEnd being recorded
// Set only by a glBegin met while recording, so the vertex, colour and texture coordinate wrappers
// record nothing outside a recorded glBegin .. glEnd.
bool g_inBegin = false;
// The current texture coordinate and colour as the immediate-mode wrappers follow them. Each
// recorded vertex copies them, as OpenGL gives a vertex the current attributes.
GLfloat g_immediateTexCoord[2] = {};
GLubyte g_immediateColor[4] = {255, 255, 255, 255};

// Keeps each text once, however many draws meet the same case, so the output lists every kind of
// shortfall just once.
void note(const std::string& text) {
    if (std::find(g_frame.notes.begin(), g_frame.notes.end(), text) == g_frame.notes.end())
        g_frame.notes.push_back(text);
}

using ActiveTextureProc = void (*)(GLenum);

// Reads the fixed pipeline's state that a draw or clear runs under. It also notes the cases a
// unit-0-only replay cannot reproduce: another unit chosen, a bound framebuffer, lighting, fog, or
// a second unit with texturing on.
void captureState(SState& s) {
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissor);
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    s.blend = glIsEnabled(GL_BLEND);
    s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.texture2D = glIsEnabled(GL_TEXTURE_2D);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.fog = glIsEnabled(GL_FOG);
    glGetIntegerv(kBlendSrcRgb, &s.blendSrcRgb);
    glGetIntegerv(kBlendDstRgb, &s.blendDstRgb);
    glGetIntegerv(kBlendSrcAlpha, &s.blendSrcAlpha);
    glGetIntegerv(kBlendDstAlpha, &s.blendDstAlpha);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFaceMode);
    glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
    glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    s.texture = static_cast<GLuint>(bound);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.textureEnvMode);
    // The combiner's fourteen values are read only in GL_COMBINE mode; otherwise they stay at the
    // zeros SState starts with.
    if (s.textureEnvMode == static_cast<GLint>(kCombine))
        for (int i = 0; i < 14; ++i) glGetTexEnviv(GL_TEXTURE_ENV, kCombineNames[i], &s.combine[i]);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView);
    glGetFloatv(GL_TEXTURE_MATRIX, s.textureMatrix);
    glGetFloatv(GL_CURRENT_COLOR, s.currentColor);

    // What a replay of unit 0 alone would miss.
    GLint active = 0, clientActive = 0, framebuffer = 0;
    glGetIntegerv(kActiveTexture, &active);
    glGetIntegerv(kClientActiveTexture, &clientActive);
    glGetIntegerv(kFramebufferBinding, &framebuffer);
    if (active != static_cast<GLint>(kTexture0) || clientActive != static_cast<GLint>(kTexture0))
        note("a draw with another texture unit chosen (its unit 0 state replayed)");
    if (framebuffer != 0) note("a draw into a render target (replayed into the window)");
    if (s.lighting) note("a draw with lighting on (replayed without)");
    if (s.fog) note("a draw with fog on (replayed without)");
    // glActiveTexture is looked up through SDL; where it is missing, the second-unit check is
    // skipped.
    if (auto choose =
            reinterpret_cast<ActiveTextureProc>(SDL_GL_GetProcAddress("glActiveTexture"))) {
        // Unit 1 is chosen only to ask whether it textures. Choosing the previously active unit
        // straight after leaves the game's state as it was.
        choose(kTexture0 + 1);
        const GLboolean second = glIsEnabled(GL_TEXTURE_2D);
        choose(static_cast<GLenum>(active));
        if (second) note("a draw with a second texture unit on (replayed with unit 0 only)");
    }
}

// Copies the elements first..last of one enabled client array, packed tight, so the replay needs
// no stride. Example: three floats with a stride of 20 give 12-byte elements; first 5 and last 7
// give 36 bytes, read from offsets 100, 120 and 140.
void captureArray(SArray& a, GLenum array, GLenum sizeName, GLenum typeName, GLenum strideName,
                  GLenum pointerName, GLint first, GLint last) {
    a.enabled = glIsEnabled(array);
    if (!a.enabled) return;
    GLint stride = 0;
    GLint type = 0;
    glGetIntegerv(sizeName, &a.size);
    glGetIntegerv(typeName, &type);
    glGetIntegerv(strideName, &stride);
    a.type = static_cast<GLenum>(type);
    void* pointer = nullptr;
    glGetPointerv(pointerName, &pointer);
    const size_t element = elementBytes(a.size, a.type);
    // A stride of 0 means the elements lie back to back.
    const size_t step = stride ? static_cast<size_t>(stride) : element;
    a.data.resize(element * static_cast<size_t>(last - first + 1));
    const auto* from = static_cast<const uint8_t*>(pointer);
    for (GLint i = first; i <= last; ++i)
        std::memcpy(a.data.data() + element * static_cast<size_t>(i - first),
                    from + step * static_cast<size_t>(i), element);
}

void captureArrays(SCommand& c, GLint first, GLint last) {
    captureArray(c.vertices, GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
                 GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_POINTER, first, last);
    captureArray(c.colors, GL_COLOR_ARRAY, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
                 GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY_POINTER, first, last);
    captureArray(c.texCoords, GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE,
                 GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE,
                 GL_TEXTURE_COORD_ARRAY_POINTER, first, last);
    // Normals are not captured, only noted.
    if (glIsEnabled(GL_NORMAL_ARRAY)) note("a draw with normals (replayed without)");
}

// The bytes of a pixel of an upload, or 0 for a layout the replay does not know.
size_t pixelBytes(GLenum format, GLenum type) {
    if (type == GL_UNSIGNED_BYTE && (format == GL_RGBA || format == GL_BGRA)) return 4;
    if (type == 0x8367 /* GL_UNSIGNED_INT_8_8_8_8_REV */ &&
        (format == GL_RGBA || format == GL_BGRA))
        return 4;
    if (type == GL_UNSIGNED_BYTE && (format == GL_RGB || format == GL_BGR)) return 3;
    if (type == GL_UNSIGNED_BYTE && (format == GL_ALPHA || format == GL_LUMINANCE)) return 1;
    return 0;
}

// Turns a texture upload into an Upload command for the texture bound now. Uploads to targets
// other than GL_TEXTURE_2D are ignored. Uploads in unknown layouts are noted and not added. A null
// pixel pointer (storage only) gives a command with no pixels.
void captureUpload(bool whole, GLenum target, GLint level, GLint internalFormat, GLint x, GLint y,
                   GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
    if (target != GL_TEXTURE_2D) return;
    SCommand c;
    c.kind = ECommand::Upload;
    c.whole = whole;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    c.texture = static_cast<GLuint>(bound);
    c.level = level;
    c.internalFormat = internalFormat;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.format = format;
    c.type = type;
    const size_t bytes = pixelBytes(format, type);
    if (!bytes) {
        note("an upload in a pixel layout the replay does not know (left out)");
        return;
    }
    if (pixels) {
        GLint rowLength = 0, alignment = 4, skipRows = 0, skipPixels = 0;
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
        glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
        // The source rows are laid out by the unpack settings. Example: RGB with width 5 gives a
        // 15-byte row; an alignment of 4 pads the pitch to 16. A set row length replaces the width
        // in the pitch, and the skips move the start.
        const size_t row = bytes * static_cast<size_t>(width);
        size_t pitch = bytes * static_cast<size_t>(rowLength > 0 ? rowLength : width);
        if (alignment > 1)
            pitch = (pitch + static_cast<size_t>(alignment) - 1) / static_cast<size_t>(alignment) *
                    static_cast<size_t>(alignment);
        const auto* from = static_cast<const uint8_t*>(pixels) +
                           pitch * static_cast<size_t>(skipRows) +
                           bytes * static_cast<size_t>(skipPixels);
        // The copy keeps only the row's own bytes, so the stored pixels are tight.
        c.pixels.resize(row * static_cast<size_t>(height));
        for (GLsizei r = 0; r < height; ++r)
            std::memcpy(c.pixels.data() + row * static_cast<size_t>(r),
                        from + pitch * static_cast<size_t>(r), row);
    }
    g_frame.commands.push_back(std::move(c));
}

// Reads back every texture the frame's draws and uploads named.
void readTextures() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool anisotropic =
        extensions && std::strstr(extensions, "GL_EXT_texture_filter_anisotropic");
    std::set<GLuint> names;
    for (const SCommand& c : g_frame.commands) {
        if (c.kind == ECommand::Upload) names.insert(c.texture);
        if ((c.kind == ECommand::DrawArrays || c.kind == ECommand::DrawElements ||
             c.kind == ECommand::Immediate) &&
            c.state.texture2D && c.state.texture)
            names.insert(c.state.texture);
    }
    GLint bound = 0, packAlignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Packing alignment 1 makes each level's rows tight, matching the width × height × 4 buffer.
    // The binding and alignment are put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (GLuint name : names) {
        STexture t;
        t.id = name;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &t.internalFormat);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &t.minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &t.magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &t.wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t.wrapT);
        if (anisotropic) glGetTexParameterfv(GL_TEXTURE_2D, kMaxAnisotropy, &t.maxAnisotropy);
        // Any minification filter other than plain linear or nearest uses mipmaps, so the levels
        // are read until one has no size (at most 16). Otherwise only level 0 is read.
        const bool mipmapped = t.minFilter != GL_LINEAR && t.minFilter != GL_NEAREST;
        for (GLint level = 0; level < 16; ++level) {
            GLint width = 0, height = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
            if (width <= 0 || height <= 0) break;
            t.widths.push_back(width);
            t.heights.push_back(height);
            t.levels.emplace_back(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, t.levels.back().data());
            if (!mipmapped) break;
        }
        g_frame.textures.push_back(std::move(t));
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

bool recording() { return g_phase == EPhase::Recording; }

}  // namespace

unsigned presentedFrames() { return g_presented; }
unsigned drawsOfLastFrame() { return g_drawsOfLastFrame; }

// Clears any earlier record and arms the recorder. Recording itself begins at the next swap.
void recordFrames(const std::string& path, unsigned count) {
    g_path = path;
    g_frame = SFrame();
    g_framesLeft = count;
    g_phase = count ? EPhase::Armed : EPhase::Done;
}

bool isRecordingDone() { return g_phase == EPhase::Done; }
bool hasRecordingSucceeded() { return g_succeeded; }

}  // namespace frame_record

using namespace frame_record;

// The wrapped calls (the linker's --wrap): the drivers' calls come here, the real ones are the
// __real_ names.
extern "C" {
void __real_SDL_GL_SwapWindow(SDL_Window* window);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glVertex2f(GLfloat x, GLfloat y);
void __real_glTexCoord2f(GLfloat s, GLfloat t);
void __real_glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void __real_glClear(GLbitfield mask);
void __real_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const void* pixels);
void __real_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                            GLsizei height, GLenum format, GLenum type, const void* pixels);

// The order matters. The Present is appended first. The picture of the first recorded frame is
// read from the back buffer before the real swap, since the buffer's contents are not kept after
// it. The last frame's textures are read and the file written before the swap too.
void __wrap_SDL_GL_SwapWindow(SDL_Window* window) {
    if (g_phase == EPhase::Recording) {
        SCommand present;
        present.kind = ECommand::Present;
        g_frame.commands.push_back(std::move(present));
    }
    if (g_phase == EPhase::Recording && g_frame.picture.empty()) {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        g_frame.width = width;
        g_frame.height = height;
        // The window's size and depth and stencil bits are taken on the first recorded swap only,
        // together with the picture.
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &g_frame.depthBits);
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &g_frame.stencilBits);
        // The frame as drawn, before it is presented.
        GLint readBuffer = GL_BACK, packAlignment = 4;
        glGetIntegerv(GL_READ_BUFFER, &readBuffer);
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        g_frame.picture.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, g_frame.picture.data());
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        glReadBuffer(static_cast<GLenum>(readBuffer));
    }
    // The countdown moves only while recording. At 0 the frame is written and its memory dropped,
    // and the outcome is kept for hasRecordingSucceeded.
    if (g_phase == EPhase::Recording && --g_framesLeft == 0) {
        readTextures();
        g_succeeded = writeFrame(g_frame, g_path);
        g_frame = SFrame();
        g_phase = EPhase::Done;
    }
    __real_SDL_GL_SwapWindow(window);
    ++g_presented;
    g_drawsOfLastFrame = g_draws;
    g_draws = 0;
    // Armed turns into Recording only after the real swap, so nothing of the frame just presented
    // is recorded.
    if (g_phase == EPhase::Armed) g_phase = EPhase::Recording;
}

// Each call counts as a draw, recorded or not. Indices are read as 16-bit, 32-bit, or (for any
// other type) 8-bit values.
void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    ++g_draws;
    if (recording() && count > 0 && indices) {
        SCommand c;
        c.kind = ECommand::DrawElements;
        c.mode = mode;
        c.count = count;
        std::vector<uint32_t> read(static_cast<size_t>(count));
        for (GLsizei i = 0; i < count; ++i)
            read[static_cast<size_t>(i)] =
                type == GL_UNSIGNED_SHORT ? static_cast<const uint16_t*>(indices)[i]
                : type == GL_UNSIGNED_INT ? static_cast<const uint32_t*>(indices)[i]
                                          : static_cast<const uint8_t*>(indices)[i];
        // The arrays are captured from the lowest to the highest index read, and the indices are
        // stored relative to the lowest. Example: {100, 102, 101} captures three elements and
        // stores {0, 2, 1}.
        const auto [low, high] = std::minmax_element(read.begin(), read.end());
        const uint32_t first = *low, last = *high;
        // A span that does not fit the 16-bit stored indices is noted and not recorded; the real
        // draw still runs.
        if (last - first >= 65536) {
            note("a draw of more than 65536 vertices (left out)");
        } else {
            captureState(c.state);
            captureArrays(c, static_cast<GLint>(first), static_cast<GLint>(last));
            c.indices.reserve(read.size());
            for (uint32_t index : read) c.indices.push_back(static_cast<uint16_t>(index - first));
            g_frame.commands.push_back(std::move(c));
        }
    }
    __real_glDrawElements(mode, count, type, indices);
}

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++g_draws;
    if (recording() && count > 0) {
        SCommand c;
        c.kind = ECommand::DrawArrays;
        c.mode = mode;
        c.count = count;
        captureState(c.state);
        // The draw reads the vertices first .. first + count - 1, so exactly those are captured.
        captureArrays(c, first, first + count - 1);
        g_frame.commands.push_back(std::move(c));
    }
    __real_glDrawArrays(mode, first, count);
}

void __wrap_glBegin(GLenum mode) {
    ++g_draws;
    if (recording()) {
        g_immediate = SCommand();
        g_immediate.kind = ECommand::Immediate;
        g_immediate.mode = mode;
        // The state is read before the real glBegin, because OpenGL allows no queries until glEnd.
        captureState(g_immediate.state);  // (no queries between glBegin and glEnd)
        // The current colour seeds the vertices' colour, rounded to bytes: 1.0 gives 255.5 and
        // then 255, and 0.5 gives 128.
        for (int i = 0; i < 4; ++i)
            g_immediateColor[i] =
                static_cast<GLubyte>(g_immediate.state.currentColor[i] * 255.0f + 0.5f);
        g_inBegin = true;
    }
    __real_glBegin(mode);
}

// The command is added only if recording is still on, with its count taken from the vertices
// gathered.
void __wrap_glEnd() {
    __real_glEnd();
    if (g_inBegin) {
        g_inBegin = false;
        g_immediate.count = static_cast<GLsizei>(g_immediate.immediate.size());
        if (recording()) g_frame.commands.push_back(std::move(g_immediate));
    }
}

// Only the two-float vertex form is followed; each vertex takes the texture coordinate and colour
// current in the wrappers.
void __wrap_glVertex2f(GLfloat x, GLfloat y) {
    if (g_inBegin) {
        SImmediateVertex v;
        v.x = x;
        v.y = y;
        v.s = g_immediateTexCoord[0];
        v.t = g_immediateTexCoord[1];
        std::memcpy(v.color, g_immediateColor, 4);
        g_immediate.immediate.push_back(v);
    }
    __real_glVertex2f(x, y);
}

void __wrap_glTexCoord2f(GLfloat s, GLfloat t) {
    if (g_inBegin) {
        g_immediateTexCoord[0] = s;
        g_immediateTexCoord[1] = t;
        g_immediate.immediateTexCoord = true;
    }
    __real_glTexCoord2f(s, t);
}

void __wrap_glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    if (g_inBegin) {
        const GLubyte color[4] = {r, g, b, a};
        std::memcpy(g_immediateColor, color, 4);
        g_immediate.immediateColor = true;
    }
    __real_glColor4ub(r, g, b, a);
}

// The clear colour and state are stored with the clear, since the scissor box and masks bound what
// a clear touches.
void __wrap_glClear(GLbitfield mask) {
    if (recording()) {
        SCommand c;
        c.kind = ECommand::Clear;
        c.clearMask = mask;
        glGetFloatv(GL_COLOR_CLEAR_VALUE, c.clearColor);
        captureState(c.state);
        g_frame.commands.push_back(std::move(c));
    }
    __real_glClear(mask);
}

void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const void* pixels) {
    if (recording())
        captureUpload(true, target, level, internalFormat, 0, 0, width, height, format, type,
                      pixels);
    __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void __wrap_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                            GLsizei height, GLenum format, GLenum type, const void* pixels) {
    if (recording())
        captureUpload(false, target, level, 0, x, y, width, height, format, type, pixels);
    __real_glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}
}
