/*
 * Draws materials with programmable shaders: GLSL programs, ARB assembly programs, and a GLSL
 * normal- and parallax-map renderer built on the first kind. Each renderer may wrap a base
 * renderer, which it grabs and later drops. OnSetMaterial lets the base set fixed-function state,
 * or applies the basic states, and then binds the program. OnRender gives the callback its turn to
 * set constants, and OnUnsetMaterial unbinds before forwarding to the base. A GLSL program is
 * compiled in the constructor or, in the deferred form, on the first OnSetMaterial; several
 * renderers can share one through an SProgram holder.
 */
#include "engine/video/opengl/COpenGLShaderRenderers.h"

#include <cstring>
#include <vector>

#include "engine/core/CLogger.h"

namespace oskel {

// GLSL programs.

COpenGLSLMaterialRenderer::COpenGLSLMaterialRenderer(COpenGLDriver* driver,
                                                     const c8* vertexProgram,
                                                     const c8* pixelProgram,
                                                     IShaderConstantSetCallBack* callback,
                                                     IMaterialRenderer* baseRenderer,
                                                     s32 userData)
    : m_driver(driver), m_callback(callback), m_baseRenderer(baseRenderer), m_userData(userData) {
    if (m_callback) m_callback->grab();
    if (m_baseRenderer) m_baseRenderer->grab();
    const COpenGLExtensionHandler& ext = driver->getExtensions();
    // Without GLSL support, or with no source at all, neither program nor holder is created.
    // prepareProgram then reports none, and the renderer draws with its base's states only.
    if (!ext.ShaderLanguage || (!vertexProgram && !pixelProgram)) return;
    m_program = ext.pCreateProgram();
    // Both stages attach to m_program, so it is created first. Short-circuiting means a failed
    // vertex compile skips the pixel compile and the link; any failure deletes the whole program.
    if ((vertexProgram && !compile(GL_VERTEX_SHADER, vertexProgram)) ||
        (pixelProgram && !compile(GL_FRAGMENT_SHADER, pixelProgram)) || !link()) {
        ext.pDeleteProgram(m_program);
        m_program = 0;
        return;
    }
    // The holder is made only on success and carries the name and the delete entry point. It is
    // marked built so prepareProgram takes the name without compiling again.
    m_programHolder = std::make_shared<SProgram>();
    m_programHolder->name = m_program;
    m_programHolder->deleteProgram = ext.pDeleteProgram;
    m_programHolder->built = true;
}

// Keeps only the source pointers. Compiling waits for prepareProgram on the first OnSetMaterial,
// so the texts must stay valid until then. This form takes no callback and user data 0.
COpenGLSLMaterialRenderer::COpenGLSLMaterialRenderer(COpenGLDriver* driver,
                                                     const c8* vertexProgram,
                                                     const c8* pixelProgram,
                                                     IMaterialRenderer* baseRenderer, SDeferred)
    : m_driver(driver), m_callback(nullptr), m_baseRenderer(baseRenderer), m_userData(0) {
    if (m_baseRenderer) m_baseRenderer->grab();
    m_programHolder = std::make_shared<SProgram>();
    m_programHolder->deleteProgram = driver->getExtensions().pDeleteProgram;
    m_programHolder->vertexText = vertexProgram;
    m_programHolder->pixelText = pixelProgram;
}

// Returns at once when a name is already held or there is no holder. Otherwise the first sharer to
// get here compiles for all, and every other one takes program.name. Example: of six bump-map
// renderers sharing one holder, whichever is set first compiles, and each of the other five copies
// the name on its own first set.
bool COpenGLSLMaterialRenderer::prepareProgram() {
    if (m_program || !m_programHolder) return m_program != 0;
    SProgram& program = *m_programHolder;
    if (!program.built) {
        // Marked before compiling, so a failed build is not retried and onProgramFailed runs once.
        // Every later call then finds a name of 0 and returns false.
        program.built = true;
        const COpenGLExtensionHandler& ext = m_driver->getExtensions();
        m_program = ext.pCreateProgram();
        if ((program.vertexText && !compile(GL_VERTEX_SHADER, program.vertexText)) ||
            (program.pixelText && !compile(GL_FRAGMENT_SHADER, program.pixelText)) || !link()) {
            ext.pDeleteProgram(m_program);
            m_program = 0;
            onProgramFailed();
        }
        program.name = m_program;
    }
    m_program = program.name;
    return m_program != 0;
}

// Takes the other renderer's name and holder. The name is 0 while the other has not yet built; in
// that case prepareProgram here builds through the shared holder for both.
COpenGLSLMaterialRenderer::COpenGLSLMaterialRenderer(COpenGLDriver* driver,
                                                     const COpenGLSLMaterialRenderer& sharing,
                                                     IShaderConstantSetCallBack* callback,
                                                     IMaterialRenderer* baseRenderer,
                                                     s32 userData)
    : m_driver(driver),
      m_callback(callback),
      m_baseRenderer(baseRenderer),
      m_userData(userData),
      m_program(sharing.m_program),
      m_programHolder(sharing.m_programHolder) {
    if (m_callback) m_callback->grab();
    if (m_baseRenderer) m_baseRenderer->grab();
}

COpenGLSLMaterialRenderer::~COpenGLSLMaterialRenderer() {
    m_programHolder.reset();  // the program goes with its last renderer
    if (m_callback) m_callback->drop();
    if (m_baseRenderer) m_baseRenderer->drop();
}

bool COpenGLSLMaterialRenderer::compile(GLenum kind, const c8* text) {
    const COpenGLExtensionHandler& ext = m_driver->getExtensions();
    GLuint shader = ext.pCreateShader(kind);
    ext.pShaderSource(shader, 1, &text, nullptr);
    ext.pCompileShader(shader);
    GLint ok = 0;
    ext.pGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        ext.pGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // Sized to the log length plus one, at least two bytes, and zero-filled. Passing one byte
        // less than the size keeps the last zero, so the text is terminated even if the driver
        // writes nothing. Example: a length of 0 gives a two-byte buffer and an empty logged line.
        std::vector<char> info(static_cast<size_t>(length > 0 ? length : 1) + 1, 0);
        ext.pGetShaderInfoLog(shader, static_cast<GLsizei>(info.size() - 1), nullptr, info.data());
        CLogger::instance().log("GLSL shader failed to compile", LogError);
        CLogger::instance().log(info.data(), LogError);
        ext.pDeleteShader(shader);
        return false;
    }
    ext.pAttachShader(m_program, shader);
    ext.pDeleteShader(shader);  // goes with the program
    return true;
}

// On failure the log is written, but the program is left for the caller to delete.
bool COpenGLSLMaterialRenderer::link() {
    const COpenGLExtensionHandler& ext = m_driver->getExtensions();
    ext.pLinkProgram(m_program);
    GLint ok = 0;
    ext.pGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    ext.pGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> info(static_cast<size_t>(length > 0 ? length : 1) + 1, 0);
    ext.pGetProgramInfoLog(m_program, static_cast<GLsizei>(info.size() - 1), nullptr, info.data());
    CLogger::instance().log("GLSL shader program failed to link", LogError);
    CLogger::instance().log(info.data(), LogError);
    return false;
}

// The base runs first so its textures and fixed-function states are in place before the program is
// bound.
void COpenGLSLMaterialRenderer::OnSetMaterial(const SMaterial& material,
                                              const SMaterial& lastMaterial,
                                              bool resetAllRenderStates,
                                              IMaterialRendererServices* services) {
    if (m_baseRenderer)
        m_baseRenderer->OnSetMaterial(material, lastMaterial, resetAllRenderStates, services);
    else
        services->setBasicRenderStates(material, lastMaterial, resetAllRenderStates);
    // With no working program nothing is bound, and the material draws with the base's states
    // alone.
    if (prepareProgram()) m_driver->getExtensions().pUseProgram(m_program);
}

bool COpenGLSLMaterialRenderer::OnRender(IMaterialRendererServices*, u32) {
    // Passes this renderer as the services, so the callback sets uniforms by name through
    // setPixelShaderConstant.
    if (m_callback && m_program) m_callback->OnSetConstants(this, m_userData);
    return true;
}

void COpenGLSLMaterialRenderer::OnUnsetMaterial() {
    if (m_program) m_driver->getExtensions().pUseProgram(0);
    if (m_baseRenderer) m_baseRenderer->OnUnsetMaterial();
}

bool COpenGLSLMaterialRenderer::isTransparent() const {
    return m_baseRenderer && m_baseRenderer->isTransparent();
}

void COpenGLSLMaterialRenderer::setBasicRenderStates(const SMaterial& material,
                                                     const SMaterial& lastMaterial,
                                                     bool resetAllRenderStates) {
    m_driver->setBasicRenderStates(material, lastMaterial, resetAllRenderStates);
}

// GLSL uniforms are reached by name only; index-based calls just log a warning.
void COpenGLSLMaterialRenderer::setVertexShaderConstant(const f32*, s32, s32) {
    CLogger::instance().log("Cannot set constant, please use high level shader call instead.",
                            LogWarning);
}

// Both stages live in one linked program with one set of uniforms, so the vertex call takes the
// pixel path.
bool COpenGLSLMaterialRenderer::setVertexShaderConstant(const c8* name, const f32* floats,
                                                        s32 count) {
    return setPixelShaderConstant(name, floats, count);
}

void COpenGLSLMaterialRenderer::setPixelShaderConstant(const f32*, s32, s32) {
    CLogger::instance().log("Cannot set constant, please use high level shader call instead.",
                            LogWarning);
}

bool COpenGLSLMaterialRenderer::setPixelShaderConstant(const c8* name, const f32* floats,
                                                       s32 count) {
    const COpenGLExtensionHandler& ext = m_driver->getExtensions();
    if (!m_program || !name || !floats || count <= 0) return false;
    const GLint location = ext.pGetUniformLocation(m_program, name);
    // A name the linked program does not use gives location −1 and a false result.
    if (location < 0) return false;
    // The count picks the uniform kind: 1 to 4 give a float vector of that size, 16 a 4×4 matrix
    // rather than four vectors, and other counts an array of count / 4 vec4s. For example, 8 sets
    // two vec4s.
    switch (count) {
        case 1: ext.pUniform1fv(location, 1, floats); break;
        case 2: ext.pUniform2fv(location, 1, floats); break;
        case 3: ext.pUniform3fv(location, 1, floats); break;
        case 4: ext.pUniform4fv(location, 1, floats); break;
        case 16: ext.pUniformMatrix4fv(location, 1, GL_FALSE, floats); break;
        default: ext.pUniform4fv(location, count / 4, floats); break;
    }
    return true;
}

// ARB programs.

COpenGLShaderMaterialRenderer::COpenGLShaderMaterialRenderer(
    COpenGLDriver* driver, const c8* vertexProgram, const c8* pixelProgram,
    IShaderConstantSetCallBack* callback, IMaterialRenderer* baseRenderer, s32 userData)
    : m_driver(driver), m_callback(callback), m_baseRenderer(baseRenderer), m_userData(userData) {
    if (m_callback) m_callback->grab();
    if (m_baseRenderer) m_baseRenderer->grab();
    const COpenGLExtensionHandler& ext = driver->getExtensions();
    // Each given source is loaded only if its extension exists. A source whose extension is
    // missing also counts as a failure.
    if (vertexProgram && ext.ArbVertexProgram &&
        !load(GL_VERTEX_PROGRAM_ARB, vertexProgram, m_vertexProgram))
        m_failed = true;
    if (pixelProgram && ext.ArbFragmentProgram &&
        !load(GL_FRAGMENT_PROGRAM_ARB, pixelProgram, m_pixelProgram))
        m_failed = true;
    if ((vertexProgram && !ext.ArbVertexProgram) || (pixelProgram && !ext.ArbFragmentProgram))
        m_failed = true;
    // One failing stage deletes both, so the renderer binds neither. Example: with a vertex and a
    // pixel source but only vertex-program support, the vertex program is loaded and then deleted.
    if (m_failed) {
        if (m_vertexProgram) ext.pDeletePrograms(1, &m_vertexProgram);
        if (m_pixelProgram) ext.pDeletePrograms(1, &m_pixelProgram);
        m_vertexProgram = m_pixelProgram = 0;
    }
}

COpenGLShaderMaterialRenderer::~COpenGLShaderMaterialRenderer() {
    const COpenGLExtensionHandler& ext = m_driver->getExtensions();
    if (m_vertexProgram) ext.pDeletePrograms(1, &m_vertexProgram);
    if (m_pixelProgram) ext.pDeletePrograms(1, &m_pixelProgram);
    if (m_callback) m_callback->drop();
    if (m_baseRenderer) m_baseRenderer->drop();
}

bool COpenGLShaderMaterialRenderer::load(GLenum target, const c8* text, GLuint& name) {
    const COpenGLExtensionHandler& ext = m_driver->getExtensions();
    ext.pGenPrograms(1, &name);
    ext.pBindProgram(target, name);
    // Clears any error already pending, so the check below reports only this upload.
    glGetError();
    ext.pProgramString(target, GL_PROGRAM_FORMAT_ASCII_ARB,
                       static_cast<GLsizei>(std::strlen(text)), text);
    GLint errorAt = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
    // An error position of −1 means the program was accepted. Anything else, or a GL error, logs
    // the driver's error string and deletes the name.
    if (glGetError() != GL_NO_ERROR || errorAt != -1) {
        CLogger::instance().logHint("Shader program failed to compile",
                                    reinterpret_cast<const char*>(
                                        glGetString(GL_PROGRAM_ERROR_STRING_ARB)),
                                    LogError);
        ext.pDeletePrograms(1, &name);
        name = 0;
        return false;
    }
    return true;
}

void COpenGLShaderMaterialRenderer::OnSetMaterial(const SMaterial& material,
                                                  const SMaterial& lastMaterial,
                                                  bool resetAllRenderStates,
                                                  IMaterialRendererServices* services) {
    if (m_baseRenderer)
        m_baseRenderer->OnSetMaterial(material, lastMaterial, resetAllRenderStates, services);
    else
        services->setBasicRenderStates(material, lastMaterial, resetAllRenderStates);
    const COpenGLExtensionHandler& ext = m_driver->getExtensions();
    // Each target is enabled only for a program that loaded, and OnUnsetMaterial disables exactly
    // those.
    if (m_vertexProgram) {
        glEnable(GL_VERTEX_PROGRAM_ARB);
        ext.pBindProgram(GL_VERTEX_PROGRAM_ARB, m_vertexProgram);
    }
    if (m_pixelProgram) {
        glEnable(GL_FRAGMENT_PROGRAM_ARB);
        ext.pBindProgram(GL_FRAGMENT_PROGRAM_ARB, m_pixelProgram);
    }
}

bool COpenGLShaderMaterialRenderer::OnRender(IMaterialRendererServices* services, u32) {
    // Unlike the GLSL renderer, this passes on the services it was given.
    if (m_callback && isValid()) m_callback->OnSetConstants(services, m_userData);
    return true;
}

void COpenGLShaderMaterialRenderer::OnUnsetMaterial() {
    if (m_vertexProgram) glDisable(GL_VERTEX_PROGRAM_ARB);
    if (m_pixelProgram) glDisable(GL_FRAGMENT_PROGRAM_ARB);
    if (m_baseRenderer) m_baseRenderer->OnUnsetMaterial();
}

bool COpenGLShaderMaterialRenderer::isTransparent() const {
    return m_baseRenderer && m_baseRenderer->isTransparent();
}

// Normal and parallax maps.

namespace {

void logFallback(bool parallax) {
    CLogger::instance().log(parallax ? "Parallax map renderer falls back to its base material."
                                     : "Normal map renderer falls back to its base material.",
                            LogWarning);
}

// Moves the light and view vectors into tangent space, with the tangent read from texture
// coordinate set 1 and the binormal from set 2. For light 0 with w = 0, l is its position used as
// a direction; with w = 1, l points from the vertex to the light.
const char* const kBumpVertexProgram = R"(#version 110
varying vec3 lightDir;
varying vec3 viewDir;
varying vec4 colour;
void main() {
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    vec3 t = normalize(gl_NormalMatrix * gl_MultiTexCoord1.xyz);
    vec3 b = normalize(gl_NormalMatrix * gl_MultiTexCoord2.xyz);
    vec3 p = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 l = gl_LightSource[0].position.xyz - p * gl_LightSource[0].position.w;
    lightDir = vec3(dot(l, t), dot(l, b), dot(l, n));
    vec3 v = -p;
    viewDir = vec3(dot(v, t), dot(v, b), dot(v, n));
    colour = gl_Color;
}
)";

// Decodes the normal map from 0..1 to −1..1 and lights with a clamped N·L times light 0's diffuse
// colour. Alpha is base alpha × vertex alpha and is not lit. With heightScale 0.02, a height of 1
// shifts the lookup by 0.01 along the view direction and a height of 0.5 not at all; a scale of 0
// skips the shift.
const char* const kBumpPixelProgram = R"(#version 110
uniform sampler2D baseMap;
uniform sampler2D normalMap;
uniform float heightScale;
varying vec3 lightDir;
varying vec3 viewDir;
varying vec4 colour;
void main() {
    vec2 uv = gl_TexCoord[0].xy;
    if (heightScale != 0.0) {
        float height = texture2D(normalMap, uv).a;
        uv += (height * heightScale - heightScale * 0.5) * normalize(viewDir).xy;
    }
    vec3 n = normalize(texture2D(normalMap, uv).xyz * 2.0 - 1.0);
    float diffuse = max(dot(n, normalize(lightDir)), 0.0);
    vec4 base = texture2D(baseMap, uv);
    gl_FragColor = vec4(base.rgb * colour.rgb * diffuse * gl_LightSource[0].diffuse.rgb,
                        base.a * colour.a);
}
)";

class CBumpMapRenderer : public COpenGLSLMaterialRenderer {
public:
    // Uses the deferred base constructor, so the program is compiled on the first set.
    CBumpMapRenderer(COpenGLDriver* driver, bool parallax, IMaterialRenderer* base)
        : COpenGLSLMaterialRenderer(driver, kBumpVertexProgram, kBumpPixelProgram, base,
                                    SDeferred()),
          m_parallax(parallax) {}
    // Draws with the program of the other bump-map renderer.
    CBumpMapRenderer(COpenGLDriver* driver, bool parallax, IMaterialRenderer* base,
                     const CBumpMapRenderer& sharing)
        : COpenGLSLMaterialRenderer(driver, sharing, nullptr, base, 0), m_parallax(parallax) {}

    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override {
        COpenGLSLMaterialRenderer::OnSetMaterial(material, lastMaterial, reset, services);
        // The normal map on unit 1, beside the base texture the base renderer bound.
        if (m_driver->getExtensions().MultiTextureExtension && material.LayerCount > 1)
            m_driver->setTexture(1, COpenGLDriver::getLayerTexture(material.TextureLayer[1]));
        // Returns to unit 0 after binding unit 1. These renderers are only built when
        // multitexturing exists, so the call is always available.
        m_driver->getExtensions().activeTexture(GL_TEXTURE0);
        // Normal maps get 0, which turns the shader's offset off. Parallax maps use
        // MaterialTypeParam, or 0.02 when it is 0.
        m_heightScale = m_parallax ? (material.MaterialTypeParam != 0.0f
                                          ? material.MaterialTypeParam
                                          : 0.02f)
                                   : 0.0f;
    }

    bool OnRender(IMaterialRendererServices*, u32) override {
        if (!m_program) return true;  // drawn as the base material
        const COpenGLExtensionHandler& ext = m_driver->getExtensions();
        // The samplers are pointed at units 0 and 1 before every draw, on the program
        // OnSetMaterial put in use.
        ext.pUniform1i(ext.pGetUniformLocation(m_program, "baseMap"), 0);
        ext.pUniform1i(ext.pGetUniformLocation(m_program, "normalMap"), 1);
        setPixelShaderConstant("heightScale", &m_heightScale, 1);
        return true;
    }

protected:
    // Runs once, on the renderer whose prepareProgram attempted the shared build and failed.
    void onProgramFailed() override { logFallback(m_parallax); }

private:
    bool m_parallax;
    f32 m_heightScale = 0.0f;
};

}  // namespace

// Returns either a new renderer or the base renderer grabbed once more; either way the caller owns
// one reference. The new renderer shares the program of sharing when that is a bump-map renderer.
// A null base gives a null result on the fallback path.
IMaterialRenderer* createBumpMapRenderer(COpenGLDriver* driver, bool parallax,
                                         IMaterialRenderer* baseRenderer,
                                         IMaterialRenderer* sharing) {
    const COpenGLExtensionHandler& ext = driver->getExtensions();
    if (ext.ShaderLanguage && ext.MultiTextureExtension) {
        if (const auto* other = dynamic_cast<const CBumpMapRenderer*>(sharing))
            return new CBumpMapRenderer(driver, parallax, baseRenderer, *other);
        return new CBumpMapRenderer(driver, parallax, baseRenderer);
    }
    logFallback(parallax);
    if (baseRenderer) baseRenderer->grab();
    return baseRenderer;
}

}  // namespace oskel
