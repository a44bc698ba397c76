/*
 * Loads the OpenGL entry points beyond version 1.1 that the device core calls, and reads what the
 * current context supports. load must run with a context current; it first tries each core name
 * and then an ARB or EXT alias, then lists whichever required entries are still null. read parses
 * the version string and queries limits and extensions into SGLLimits, filling fallbacks where a
 * query gives nothing usable. The feature flags come from the version or from a whole-word match
 * in the extension string.
 */
#include "engine/platform/d3d/CoreGL.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/GLContext.h"

namespace oskel::d3d {

namespace {

// The alias is tried only when the core name yields null; the result is stored either way, so an
// entry point found under neither name is left null.
template <class T>
void lookUp(T& to, const char* name, const char* other = nullptr) {
    void* p = platform::getGLProcAddress(name);
    if (!p && other) p = platform::getGLProcAddress(other);
    to = reinterpret_cast<T>(p);
}

// Matches whole space-separated names only. A search for GL_ARB_clip_control is not satisfied by a
// longer name that begins with it, nor by one that ends with it. A null list, such as a context
// that does not report the string this way, gives false.
bool hasExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    const size_t length = std::strlen(name);
    // After a partial match the search resumes one character later, so a later whole-word
    // occurrence is still found.
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace

bool SGLFunctions::load(std::string& missing) {
    lookUp(ActiveTexture, "glActiveTexture", "glActiveTextureARB");
    lookUp(ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");
    lookUp(MultiTexCoord4f, "glMultiTexCoord4f", "glMultiTexCoord4fARB");
    lookUp(GenFramebuffers, "glGenFramebuffers");
    lookUp(DeleteFramebuffers, "glDeleteFramebuffers");
    lookUp(BindFramebuffer, "glBindFramebuffer");
    lookUp(FramebufferTexture2D, "glFramebufferTexture2D");
    lookUp(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    lookUp(CheckFramebufferStatus, "glCheckFramebufferStatus");
    lookUp(GenRenderbuffers, "glGenRenderbuffers");
    lookUp(DeleteRenderbuffers, "glDeleteRenderbuffers");
    lookUp(BindRenderbuffer, "glBindRenderbuffer");
    lookUp(RenderbufferStorage, "glRenderbufferStorage");
    lookUp(RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    lookUp(BlitFramebuffer, "glBlitFramebuffer");
    lookUp(GenSamplers, "glGenSamplers");
    lookUp(DeleteSamplers, "glDeleteSamplers");
    lookUp(BindSampler, "glBindSampler");
    lookUp(SamplerParameteri, "glSamplerParameteri");
    lookUp(SamplerParameterf, "glSamplerParameterf");
    lookUp(SamplerParameterfv, "glSamplerParameterfv");
    lookUp(ProvokingVertex, "glProvokingVertex", "glProvokingVertexEXT");
    lookUp(PointParameterf, "glPointParameterf", "glPointParameterfARB");
    lookUp(PointParameterfv, "glPointParameterfv", "glPointParameterfvARB");
    lookUp(PointParameteri, "glPointParameteri");
    lookUp(ClipControl, "glClipControl", "glClipControlARB");
    lookUp(BlendEquation, "glBlendEquation", "glBlendEquationEXT");

    // ProvokingVertex, PointParameteri, ClipControl and BlendEquation are not in the list below,
    // so they may be null after a successful load and must be checked before use.
    missing.clear();
    const struct {
        const void* entry;
        const char* name;
    } needed[] = {
        {reinterpret_cast<const void*>(ActiveTexture), "glActiveTexture"},
        {reinterpret_cast<const void*>(ClientActiveTexture), "glClientActiveTexture"},
        {reinterpret_cast<const void*>(MultiTexCoord4f), "glMultiTexCoord4f"},
        {reinterpret_cast<const void*>(GenFramebuffers), "glGenFramebuffers"},
        {reinterpret_cast<const void*>(DeleteFramebuffers), "glDeleteFramebuffers"},
        {reinterpret_cast<const void*>(BindFramebuffer), "glBindFramebuffer"},
        {reinterpret_cast<const void*>(FramebufferTexture2D), "glFramebufferTexture2D"},
        {reinterpret_cast<const void*>(FramebufferRenderbuffer), "glFramebufferRenderbuffer"},
        {reinterpret_cast<const void*>(CheckFramebufferStatus), "glCheckFramebufferStatus"},
        {reinterpret_cast<const void*>(GenRenderbuffers), "glGenRenderbuffers"},
        {reinterpret_cast<const void*>(DeleteRenderbuffers), "glDeleteRenderbuffers"},
        {reinterpret_cast<const void*>(BindRenderbuffer), "glBindRenderbuffer"},
        {reinterpret_cast<const void*>(RenderbufferStorage), "glRenderbufferStorage"},
        {reinterpret_cast<const void*>(RenderbufferStorageMultisample),
         "glRenderbufferStorageMultisample"},
        {reinterpret_cast<const void*>(BlitFramebuffer), "glBlitFramebuffer"},
        {reinterpret_cast<const void*>(GenSamplers), "glGenSamplers"},
        {reinterpret_cast<const void*>(DeleteSamplers), "glDeleteSamplers"},
        {reinterpret_cast<const void*>(BindSampler), "glBindSampler"},
        {reinterpret_cast<const void*>(SamplerParameteri), "glSamplerParameteri"},
        {reinterpret_cast<const void*>(SamplerParameterf), "glSamplerParameterf"},
        {reinterpret_cast<const void*>(SamplerParameterfv), "glSamplerParameterfv"},
        {reinterpret_cast<const void*>(PointParameterf), "glPointParameterf"},
        {reinterpret_cast<const void*>(PointParameterfv), "glPointParameterfv"},
    };
    // Builds a comma-separated list of the missing names, such as "glBlitFramebuffer,
    // glGenSamplers"; the result is true only when the list stays empty.
    for (const auto& n : needed) {
        if (n.entry) continue;
        if (!missing.empty()) missing += ", ";
        missing += n.name;
    }
    return missing.empty();
}

void SGLLimits::read() {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    unsigned major = 1, minor = 0;
    // A string beginning "4.6.0" gives 406. A minor above 99 is capped so that it cannot roll into
    // the next major. If no number parses, version keeps its earlier value.
    if (text && std::sscanf(text, "%u.%u", &major, &minor) >= 1)
        version = static_cast<int>(major * 100 + (minor < 100 ? minor : 99));
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &value);
    // At least one texture unit is assumed even if the query fails; the maximum texture size falls
    // back to 64 the same way.
    textureUnits = value > 0 ? value : 1;
    // Each value is reset to 0 before its query, so a failed query leaves 0 rather than the
    // previous limit.
    value = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &value);
    lights = value;
    value = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &value);
    clipPlanes = value;
    value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    maxTextureSize = value > 0 ? value : 64;
    value = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &value);
    maxSamples = value;
    maxAnisotropy = 0.0f;
    if (hasExtension("GL_EXT_texture_filter_anisotropic") ||
        hasExtension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    // The upper end of the aliased point size range is used, and it stays 1 if the query writes
    // nothing.
    GLfloat range[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    maxPointSize = range[1];
    // Thresholds are versions encoded as above: 103 is 1.3, 302 is 3.2 and 405 is 4.5.
    textureEnvCombine = version >= 103 || hasExtension("GL_ARB_texture_env_combine") ||
                        hasExtension("GL_EXT_texture_env_combine");
    vertexArrayBgra = version >= 302 || hasExtension("GL_ARB_vertex_array_bgra") ||
                      hasExtension("GL_EXT_vertex_array_bgra");
    clipControl = version >= 405 || hasExtension("GL_ARB_clip_control");
    glGetError();  // the queries of absent limits leave errors behind
}

}  // namespace oskel::d3d
