#pragma once

// A stretch of frames' OpenGL work as the frame benchmark records it from the game and its bare
// peer replays it: the textures the frames draw with (their pixels read back once), then in
// order the clears, texture uploads and draws of each frame, each draw with the state it ran
// under, and the frame's end.
// Plain OpenGL and the standard library only: the peer program includes it without any engine
// code. The file is a private format of the benchmark (both sides are built together); a file
// that does not read back whole is refused.

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace frame_record {

struct STexture {
    GLuint id = 0;  // the recording side's name
    GLint internalFormat = GL_RGBA;
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR, wrapS = GL_REPEAT, wrapT = GL_REPEAT;
    GLfloat maxAnisotropy = 1;
    // The levels from 0 on: sizes and RGBA pixels.
    std::vector<GLint> widths, heights;
    std::vector<std::vector<uint8_t>> levels;
};

// A client array of a draw, packed tight from the first vertex the draw reads.
struct SArray {
    bool enabled = false;
    GLint size = 0;  // GL_BGRA for colours in that order
    GLenum type = GL_FLOAT;
    std::vector<uint8_t> data;
};

// What a draw ran under. Texturing, blending and the rest as the fixed pipeline's unit 0 has
// them.
struct SState {
    GLint viewport[4] = {};
    GLint scissor[4] = {};
    GLboolean scissorTest = 0, blend = 0, alphaTest = 0, depthTest = 0, depthMask = 0, cullFace = 0,
              texture2D = 0, lighting = 0, fog = 0;
    GLint blendSrcRgb = GL_ONE, blendDstRgb = GL_ZERO, blendSrcAlpha = GL_ONE,
          blendDstAlpha = GL_ZERO;
    GLint alphaFunc = GL_ALWAYS;
    GLfloat alphaRef = 0;
    GLint depthFunc = GL_LESS;
    GLint cullFaceMode = GL_BACK, frontFace = GL_CCW, shadeModel = GL_SMOOTH;
    GLuint texture = 0;
    GLint textureEnvMode = GL_MODULATE;
    // The combiner's settings, read when the mode is GL_COMBINE (in kCombineNames' order).
    GLint combine[14] = {};
    GLfloat projection[16] = {}, modelView[16] = {}, textureMatrix[16] = {};
    GLfloat currentColor[4] = {1, 1, 1, 1};
};

constexpr GLenum kCombineNames[14] = {0x8571, 0x8572, 0x8580, 0x8581, 0x8582, 0x8588, 0x8589,
                                      0x858A, 0x8590, 0x8591, 0x8592, 0x8598, 0x8599, 0x859A};

// One vertex given between glBegin and glEnd.
struct SImmediateVertex {
    GLfloat x = 0, y = 0, s = 0, t = 0;
    GLubyte color[4] = {255, 255, 255, 255};
};

enum class ECommand : uint32_t {
    Clear = 1,
    Upload = 2,
    DrawArrays = 3,
    DrawElements = 4,
    Immediate = 5,
    Present = 6  // the end of a frame
};

struct SCommand {
    ECommand kind = ECommand::Clear;
    // Clear: the mask and colour.
    GLbitfield clearMask = 0;
    GLfloat clearColor[4] = {};
    // Upload: glTexSubImage2D (or glTexImage2D when `whole`) of tight RGBA or BGRA pixels.
    GLuint texture = 0;
    GLint level = 0, x = 0, y = 0, width = 0, height = 0, internalFormat = GL_RGBA;
    GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    bool whole = false;
    std::vector<uint8_t> pixels;
    // Draws.
    SState state;
    GLenum mode = GL_TRIANGLES;
    GLint first = 0;
    GLsizei count = 0;
    std::vector<uint16_t> indices;  // from 0: the arrays start at the lowest index read
    SArray vertices, colors, texCoords;
    bool immediateColor = false, immediateTexCoord = false;
    std::vector<SImmediateVertex> immediate;
};

struct SFrame {
    GLint width = 0, height = 0;  // the window's
    GLint depthBits = 16, stencilBits = 0;
    std::vector<STexture> textures;
    std::vector<SCommand> commands;
    // The first frame as drawn (RGBA rows from the bottom), for a check of the replay.
    std::vector<uint8_t> picture;
    // What the recording met and cannot replay (another texture unit, a render target): said
    // in the benchmark's output.
    std::vector<std::string> notes;
};

// The bytes of one element of a client array.
inline size_t elementBytes(GLint size, GLenum type) {
    const size_t components = size == GL_BGRA ? 4 : static_cast<size_t>(size);
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE:
            return components;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT:
            return components * 2;
        case GL_DOUBLE:
            return components * 8;
        default:
            return components * 4;
    }
}

// The binary file: plain values in this machine's order, vectors with their sizes first.
class CWriter {
public:
    explicit CWriter(FILE* file) : m_file(file) {}
    template <class T>
    void put(const T& value) {
        m_ok = m_ok && std::fwrite(&value, sizeof value, 1, m_file) == 1;
    }
    template <class T>
    void putVector(const std::vector<T>& values) {
        put(static_cast<uint64_t>(values.size()));
        if (!values.empty())
            m_ok = m_ok &&
                   std::fwrite(values.data(), sizeof(T), values.size(), m_file) == values.size();
    }
    bool ok() const { return m_ok; }

private:
    FILE* m_file;
    bool m_ok = true;
};

class CReader {
public:
    explicit CReader(FILE* file) : m_file(file) {}
    template <class T>
    void get(T& value) {
        m_ok = m_ok && std::fread(&value, sizeof value, 1, m_file) == 1;
    }
    template <class T>
    void getVector(std::vector<T>& values) {
        uint64_t size = 0;
        get(size);
        if (!m_ok || size > (1ull << 30) / sizeof(T)) {
            m_ok = false;
            return;
        }
        values.resize(size);
        if (size) m_ok = m_ok && std::fread(values.data(), sizeof(T), size, m_file) == size;
    }
    bool ok() const { return m_ok; }

private:
    FILE* m_file;
    bool m_ok = true;
};

constexpr char kMagic[8] = {'O', 'S', 'K', 'F', 'R', 'M', '0', '1'};

inline void putArray(CWriter& w, const SArray& a) {
    w.put(a.enabled);
    w.put(a.size);
    w.put(a.type);
    w.putVector(a.data);
}

inline void getArray(CReader& r, SArray& a) {
    r.get(a.enabled);
    r.get(a.size);
    r.get(a.type);
    r.getVector(a.data);
}

inline bool writeFrame(const SFrame& frame, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    CWriter w(file);
    w.put(kMagic);
    w.put(frame.width);
    w.put(frame.height);
    w.put(frame.depthBits);
    w.put(frame.stencilBits);
    w.putVector(frame.picture);
    w.put(static_cast<uint64_t>(frame.textures.size()));
    for (const STexture& t : frame.textures) {
        w.put(t.id);
        w.put(t.internalFormat);
        w.put(t.minFilter);
        w.put(t.magFilter);
        w.put(t.wrapS);
        w.put(t.wrapT);
        w.put(t.maxAnisotropy);
        w.putVector(t.widths);
        w.putVector(t.heights);
        w.put(static_cast<uint64_t>(t.levels.size()));
        for (const auto& level : t.levels) w.putVector(level);
    }
    w.put(static_cast<uint64_t>(frame.commands.size()));
    for (const SCommand& c : frame.commands) {
        w.put(c.kind);
        w.put(c.clearMask);
        w.put(c.clearColor);
        w.put(c.texture);
        w.put(c.level);
        w.put(c.x);
        w.put(c.y);
        w.put(c.width);
        w.put(c.height);
        w.put(c.internalFormat);
        w.put(c.format);
        w.put(c.type);
        w.put(c.whole);
        w.putVector(c.pixels);
        w.put(c.state);
        w.put(c.mode);
        w.put(c.first);
        w.put(c.count);
        w.putVector(c.indices);
        putArray(w, c.vertices);
        putArray(w, c.colors);
        putArray(w, c.texCoords);
        w.put(c.immediateColor);
        w.put(c.immediateTexCoord);
        w.putVector(c.immediate);
    }
    w.put(static_cast<uint64_t>(frame.notes.size()));
    for (const std::string& note : frame.notes)
        w.putVector(std::vector<char>(note.begin(), note.end()));
    const bool ok = w.ok();
    return std::fclose(file) == 0 && ok;
}

inline bool readFrame(SFrame& frame, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    CReader r(file);
    char magic[8] = {};
    r.get(magic);
    if (std::memcmp(magic, kMagic, sizeof magic) != 0) {
        std::fclose(file);
        return false;
    }
    r.get(frame.width);
    r.get(frame.height);
    r.get(frame.depthBits);
    r.get(frame.stencilBits);
    r.getVector(frame.picture);
    uint64_t count = 0;
    r.get(count);
    for (uint64_t i = 0; r.ok() && i < count && i < 100000; ++i) {
        STexture t;
        r.get(t.id);
        r.get(t.internalFormat);
        r.get(t.minFilter);
        r.get(t.magFilter);
        r.get(t.wrapS);
        r.get(t.wrapT);
        r.get(t.maxAnisotropy);
        r.getVector(t.widths);
        r.getVector(t.heights);
        uint64_t levels = 0;
        r.get(levels);
        if (levels != t.widths.size() || levels != t.heights.size()) break;
        t.levels.resize(levels);
        for (auto& level : t.levels) r.getVector(level);
        frame.textures.push_back(std::move(t));
    }
    if (frame.textures.size() != count) {
        std::fclose(file);
        return false;
    }
    r.get(count);
    for (uint64_t i = 0; r.ok() && i < count && i < 1000000; ++i) {
        SCommand c;
        r.get(c.kind);
        r.get(c.clearMask);
        r.get(c.clearColor);
        r.get(c.texture);
        r.get(c.level);
        r.get(c.x);
        r.get(c.y);
        r.get(c.width);
        r.get(c.height);
        r.get(c.internalFormat);
        r.get(c.format);
        r.get(c.type);
        r.get(c.whole);
        r.getVector(c.pixels);
        r.get(c.state);
        r.get(c.mode);
        r.get(c.first);
        r.get(c.count);
        r.getVector(c.indices);
        getArray(r, c.vertices);
        getArray(r, c.colors);
        getArray(r, c.texCoords);
        r.get(c.immediateColor);
        r.get(c.immediateTexCoord);
        r.getVector(c.immediate);
        frame.commands.push_back(std::move(c));
    }
    const bool commandsOk = frame.commands.size() == count;
    r.get(count);
    for (uint64_t i = 0; r.ok() && i < count && i < 1000; ++i) {
        std::vector<char> text;
        r.getVector(text);
        frame.notes.emplace_back(text.begin(), text.end());
    }
    const bool ok = r.ok() && commandsOk;
    std::fclose(file);
    return ok;
}

}  // namespace frame_record
