/*
 * Carries a Direct3D-style device's render, stage and sampler states, transforms, viewport,
 * material, lights, clip planes and scissor into fixed-function OpenGL for CCoreDevice. Setters
 * check their arguments and store values in the device's arrays and members. Render states,
 * sampler states and the scissor go to OpenGL at once when makeCurrent succeeds; textures, stage
 * states, transforms, viewport, material, lights and planes only raise dirty flags. The update
 * methods send what a flag marks and clear it. updateLightsAndPlanes leaves only the view in the
 * modelview and re-marks it, so it has to run before updateModelView, and updateFramebuffer can
 * change orientation and so mark the viewport dirty.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/CLogger.h"
#include "engine/platform/d3d/D3DCore.h"

namespace oskel::d3d {

namespace {

// Value-initialisation zeroes all sixteen elements, and only the four diagonal entries are then
// set to 1.
D3DMATRIX identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// D3DCMP_ALWAYS and any value not listed both give GL_ALWAYS, so a stray comparison value passes
// every test rather than failing.
GLenum compareFunction(DWORD f) {
    switch (f) {
        case D3DCMP_NEVER:
            return GL_NEVER;
        case D3DCMP_LESS:
            return GL_LESS;
        case D3DCMP_EQUAL:
            return GL_EQUAL;
        case D3DCMP_LESSEQUAL:
            return GL_LEQUAL;
        case D3DCMP_GREATER:
            return GL_GREATER;
        case D3DCMP_NOTEQUAL:
            return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// Any factor not listed here becomes GL_ONE, so an unmapped source or destination factor counts
// its colour in full.
GLenum blendFactor(DWORD b) {
    switch (b) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_ONE:
            return GL_ONE;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

// Direct3D's saturating INCRSAT and DECRSAT clamp like OpenGL's plain GL_INCR and GL_DECR, while
// Direct3D's INCR and DECR wrap like the _WRAP forms; KEEP and any value not listed give GL_KEEP.
GLenum stencilOperation(DWORD op) {
    switch (op) {
        case D3DSTENCILOP_ZERO:
            return GL_ZERO;
        case D3DSTENCILOP_REPLACE:
            return GL_REPLACE;
        case D3DSTENCILOP_INCRSAT:
            return GL_INCR;
        case D3DSTENCILOP_DECRSAT:
            return GL_DECR;
        case D3DSTENCILOP_INVERT:
            return GL_INVERT;
        case D3DSTENCILOP_INCR:
            return GL_INCR_WRAP;
        case D3DSTENCILOP_DECR:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

// D3DBLENDOP_ADD and any value not listed fall to GL_FUNC_ADD.
GLenum blendEquation(DWORD op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN:
            return GL_MIN;
        case D3DBLENDOP_MAX:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

// D3DTADDRESS_WRAP and every mode not listed give GL_REPEAT.
GLenum addressMode(DWORD a) {
    switch (a) {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
        default:
            return GL_REPEAT;
    }
}

// Switches an OpenGL capability on or off from a flag, so callers can pass a render state's truth
// directly.
void enable(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// The packed colour holds alpha, red, green and blue from the top byte down; each byte is scaled
// to 0..1. For example 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about 0.502.
void colorOf(D3DCOLOR c, GLfloat out[4]) {
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// One unit's combiner: an OpenGL combine mode with up to three sources.
struct SCombine {
    // These defaults are what combineFor returns untouched only when a switch case leaves them;
    // every path there sets the mode explicitly.
    GLenum mode = GL_MODULATE;
    // Slot 2 is read only by GL_INTERPOLATE, and combineFor sets source[2] and operand[2] whenever
    // it picks that mode, so the default third source is otherwise unused.
    GLenum source[3] = {GL_TEXTURE, GL_PREVIOUS, GL_PRIMARY_COLOR};
    GLenum operand[3] = {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
    // Stays 1 except for MODULATE2X and MODULATE4X, which set 2 and 4; loadCombine sends it as the
    // RGB or alpha scale.
    GLfloat scale = 1.0f;
};

// Only exact matches count, so an argument value carrying any extra bits is treated as unsupported
// by combineFor.
bool argumentSupported(DWORD a) {
    return a == D3DTA_TEXTURE || a == D3DTA_DIFFUSE || a == D3DTA_CURRENT;
}

// D3DTA_CURRENT and any other value give GL_PREVIOUS; combineFor also maps an argument its
// operation does not use, which then lands here harmlessly because GL_REPLACE reads slot 0 only.
GLenum argumentSource(DWORD a) {
    switch (a) {
        case D3DTA_TEXTURE:
            return GL_TEXTURE;
        case D3DTA_DIFFUSE:
            return GL_PRIMARY_COLOR;
        default:
            return GL_PREVIOUS;  // CURRENT: the stage below, the diffuse colour on stage 0
    }
}

// The operations combineFor can express; any other is rewritten there to D3DTOP_MODULATE and
// logged once.
bool operationSupported(DWORD op) {
    switch (op) {
        case D3DTOP_DISABLE:
        case D3DTOP_SELECTARG1:
        case D3DTOP_SELECTARG2:
        case D3DTOP_MODULATE:
        case D3DTOP_MODULATE2X:
        case D3DTOP_MODULATE4X:
        case D3DTOP_ADD:
        case D3DTOP_ADDSIGNED:
        case D3DTOP_BLENDDIFFUSEALPHA:
        case D3DTOP_BLENDTEXTUREALPHA:
        case D3DTOP_BLENDCURRENTALPHA:
            return true;
        default:
            return false;
    }
}

// The combiner of a stage's colour or alpha operation. An operation or argument without an
// OpenGL form is logged once and drawn as a modulation; an operation that reads the texture of a
// stage without one passes the stage's input through, as Direct3D does.
SCombine combineFor(DWORD op, DWORD arg1, DWORD arg2, bool hasTexture, bool alpha) {
    SCombine c;
    // The colour combiner reads the sources' colours, the alpha combiner their alphas; loadCombine
    // also forces alpha operands on the alpha side.
    const GLenum operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    const char* what = alpha ? "alpha" : "colour";
    if (!operationSupported(op)) {
        logOnce("Direct3D layer: texture " + std::string(what) + " operation " +
                std::to_string(op) + " has no OpenGL form; it is drawn as a modulation.");
        op = D3DTOP_MODULATE;
    }
    // DISABLE reads no argument, SELECTARG1 only the first and SELECTARG2 only the second, so an
    // unsupported argument the operation never reads is not a reason to fall back.
    const bool usesArg1 = op != D3DTOP_SELECTARG2 && op != D3DTOP_DISABLE;
    const bool usesArg2 = op != D3DTOP_SELECTARG1 && op != D3DTOP_DISABLE;
    const bool badArg1 = usesArg1 && !argumentSupported(arg1);
    const bool badArg2 = usesArg2 && !argumentSupported(arg2);
    // Only the bad argument is replaced: a first argument becomes the texture, a second the
    // current colour. For example ADD of an unsupported argument and DIFFUSE ends as a modulation
    // of the texture by the diffuse colour.
    if (badArg1 || badArg2) {
        logOnce("Direct3D layer: texture argument " + std::to_string(badArg1 ? arg1 : arg2) +
                " has no OpenGL form; the stage is drawn as a modulation.");
        op = D3DTOP_MODULATE;
        if (badArg1) arg1 = D3DTA_TEXTURE;
        if (badArg2) arg2 = D3DTA_CURRENT;
    }
    // BLENDTEXTUREALPHA reads the texture's alpha as its weight even when neither argument is the
    // texture, so it counts as reading the texture.
    const bool readsTexture = (usesArg1 && arg1 == D3DTA_TEXTURE) ||
                              (usesArg2 && arg2 == D3DTA_TEXTURE) || op == D3DTOP_BLENDTEXTUREALPHA;
    // A disabled stage, or one that needs a texture it lacks, becomes GL_REPLACE of GL_PREVIOUS:
    // the previous unit's result (the primary colour on unit 0) passes through unchanged.
    if (op == D3DTOP_DISABLE || (readsTexture && !hasTexture)) {
        c.mode = GL_REPLACE;
        c.source[0] = GL_PREVIOUS;
        c.operand[0] = operand;
        return c;
    }
    c.source[0] = argumentSource(arg1);
    c.source[1] = argumentSource(arg2);
    c.operand[0] = c.operand[1] = operand;
    switch (op) {
        case D3DTOP_SELECTARG1:
            c.mode = GL_REPLACE;
            break;
        case D3DTOP_SELECTARG2:
            c.mode = GL_REPLACE;
            // GL_REPLACE reads slot 0 only, so the second argument is copied into it.
            c.source[0] = c.source[1];
            break;
        case D3DTOP_MODULATE2X:
            // The product is doubled; for example texture 0.4 and diffuse 0.8 give 0.32 × 2 =
            // 0.64, which OpenGL then clamps to 1 at most.
            c.scale = 2.0f;
            c.mode = GL_MODULATE;
            break;
        case D3DTOP_MODULATE4X:
            c.scale = 4.0f;
            c.mode = GL_MODULATE;
            break;
        case D3DTOP_ADD:
            c.mode = GL_ADD;
            break;
        case D3DTOP_ADDSIGNED:
            // GL_ADD_SIGNED gives arg1 + arg2 − 0.5; for example 0.7 and 0.6 give 0.8.
            c.mode = GL_ADD_SIGNED;
            break;
        case D3DTOP_BLENDDIFFUSEALPHA:
        case D3DTOP_BLENDTEXTUREALPHA:
        case D3DTOP_BLENDCURRENTALPHA:
            // GL_INTERPOLATE gives arg1 × w + arg2 × (1 − w), with w the alpha of slot 2; for
            // example w = 0.25, arg1 = 1 and arg2 = 0 give 0.25.
            c.mode = GL_INTERPOLATE;
            c.source[2] = op == D3DTOP_BLENDDIFFUSEALPHA   ? GL_PRIMARY_COLOR
                          : op == D3DTOP_BLENDTEXTUREALPHA ? GL_TEXTURE
                                                           : GL_PREVIOUS;
            c.operand[2] = GL_SRC_ALPHA;
            break;
        // Reached by MODULATE itself and by every operation rewritten to it above.
        default:
            c.mode = GL_MODULATE;
            break;
    }
    return c;
}

// Writes into the texture environment of whichever unit is selected, so the caller must select the
// unit first and set GL_TEXTURE_ENV_MODE to GL_COMBINE for these values to take effect, as
// updateStages does.
void loadCombine(const SCombine& c, bool alpha) {
    static const GLenum rgbSource[3] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
    static const GLenum rgbOperand[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static const GLenum alphaSource[3] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
    static const GLenum alphaOperand[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB,
              static_cast<GLint>(c.mode));
    // All three slots are written every time, so a unit that last interpolated gets its third
    // source and operand reset along with the others.
    for (int i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, alpha ? alphaSource[i] : rgbSource[i],
                  static_cast<GLint>(c.source[i]));
        // The alpha combiner takes alpha operands only.
        const GLenum operand = alpha ? GL_SRC_ALPHA : c.operand[i];
        glTexEnvi(GL_TEXTURE_ENV, alpha ? alphaOperand[i] : rgbOperand[i],
                  static_cast<GLint>(operand));
    }
    // The same scale field goes to the RGB or alpha scale depending on which combiner is loaded.
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, c.scale);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Defaults

void CCoreDevice::setDefaultStates() {
    // Every slot starts at zero, so any state not named below reads back as 0; only the stored
    // values change here, nothing reaches OpenGL until applyAllStates.
    std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0);
    DWORD* rs = m_renderStates;
    // Depth testing starts on only when the device was made with its own depth buffer.
    rs[D3DRS_ZENABLE] = m_autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_DITHERENABLE] = FALSE;
    rs[D3DRS_ALPHABLENDENABLE] = FALSE;
    rs[D3DRS_FOGENABLE] = FALSE;
    rs[D3DRS_SPECULARENABLE] = FALSE;
    rs[D3DRS_FOGCOLOR] = 0;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    // The array holds DWORDs, so float states store their bit pattern; applyRenderState and
    // updatePoints read them back through bitsFloat.
    rs[D3DRS_FOGSTART] = floatBits(0.0f);
    rs[D3DRS_FOGEND] = floatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = floatBits(1.0f);
    rs[D3DRS_RANGEFOGENABLE] = FALSE;
    rs[D3DRS_STENCILENABLE] = FALSE;
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILREF] = 0;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_AMBIENT] = 0;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_NORMALIZENORMALS] = FALSE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_CLIPPLANEENABLE] = 0;
    rs[D3DRS_POINTSIZE] = floatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = floatBits(1.0f);
    rs[D3DRS_POINTSPRITEENABLE] = FALSE;
    rs[D3DRS_POINTSCALEENABLE] = FALSE;
    rs[D3DRS_POINTSCALE_A] = floatBits(1.0f);
    rs[D3DRS_POINTSCALE_B] = floatBits(0.0f);
    rs[D3DRS_POINTSCALE_C] = floatBits(0.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    // The largest point size starts at the device's reported limit rather than a fixed number.
    rs[D3DRS_POINTSIZE_MAX] = floatBits(m_caps.MaxPointSize);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_SCISSORTESTENABLE] = FALSE;
    rs[D3DRS_ANTIALIASEDLINEENABLE] = FALSE;
    rs[D3DRS_ADAPTIVETESS_Y] = 0;

    // Each stage has its stage states, sampler states and texture matrix reset together.
    for (DWORD stage = 0; stage < MaxStages; ++stage) {
        DWORD* ts = m_stageStates[stage];
        std::fill(ts, ts + D3DTSS_COUNT_, 0);
        // Only stage 0 is on, modulating texture by current colour; every later stage starts
        // disabled, which ends the active chain in updateStages after stage 0.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage N reads the vertex's coordinate set N, with no generation bits in the upper half.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        DWORD* ss = m_samplerStates[stage];
        std::fill(ss, ss + D3DSAMP_COUNT_, 0);
        ss[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_BORDERCOLOR] = 0;
        ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MIPMAPLODBIAS] = floatBits(0.0f);
        ss[D3DSAMP_MAXMIPLEVEL] = 0;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
        m_textureMatrices[stage] = identity();
    }
    // With no render target the viewport and scissor are both 0 × 0; otherwise they cover the
    // whole target, e.g. 800 × 600 gives viewport (0, 0, 800, 600) and scissor (0, 0, 800, 600).
    m_view = m_projection = m_world = identity();
    const uint32_t w = m_renderTarget ? m_renderTarget->width() : 0;
    const uint32_t h = m_renderTarget ? m_renderTarget->height() : 0;
    m_viewport = D3DVIEWPORT{0, 0, w, h, 0.0f, 1.0f};
    m_scissor = RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    m_material = D3DMATERIAL{};
    // Every light slot becomes a white directional light along +z, switched off.
    for (DWORD i = 0; i < MaxLights; ++i) {
        m_lights[i] = D3DLIGHT{};
        m_lights[i].Type = D3DLIGHT_DIRECTIONAL;
        m_lights[i].Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        m_lights[i].Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        m_lightEnabled[i] = false;
    }
    std::memset(m_clipPlanes, 0, sizeof m_clipPlanes);
    // With no vertex format set, updateMaterial sees neither a diffuse nor a specular vertex
    // colour.
    m_fvf = 0;
}

void CCoreDevice::applyAllStates() {
    // Every dirty flag is raised first, so even if no context can be made current the next draw's
    // updates resend all their state.
    m_dirtyFramebuffer = m_dirtyViewport = m_dirtyModelView = m_dirtyLights = m_dirtyMaterial =
        m_dirtyStages = true;
    // Without a current context the render and sampler states and the scissor are left unsent
    // here.
    if (!makeCurrent()) return;
    // Starts at 1, the lowest state setRenderState accepts; states that share a case resend the
    // same values once per member, which leaves the result unchanged.
    for (DWORD s = 1; s < D3DRS_COUNT_; ++s) applyRenderState(static_cast<D3DRENDERSTATETYPE>(s));
    for (DWORD stage = 0; stage < MaxStages; ++stage) applySampler(stage);
    // The scissor is sent last with the orientation already in effect through setGLScissor.
    setGLScissor(m_scissor);
}

// ---------------------------------------------------------------------------------------------
// Render states

void CCoreDevice::applyRenderState(D3DRENDERSTATETYPE state) {
    const DWORD* rs = m_renderStates;
    // Cases that join several states read the array directly, so a change to any one member
    // resends the whole group with its partners' stored values.
    const DWORD v = rs[state];
    switch (state) {
        case D3DRS_ZENABLE:
            // Any value other than D3DZB_FALSE turns depth testing on.
            enable(GL_DEPTH_TEST, v != D3DZB_FALSE);
            break;
        case D3DRS_FILLMODE:
            // Point and wireframe map to GL_POINT and GL_LINE; solid and any other value fill.
            glPolygonMode(GL_FRONT_AND_BACK, v == D3DFILL_POINT       ? GL_POINT
                                             : v == D3DFILL_WIREFRAME ? GL_LINE
                                                                      : GL_FILL);
            break;
        case D3DRS_SHADEMODE:
            glShadeModel(v == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
            break;
        case D3DRS_ZWRITEENABLE:
            glDepthMask(v ? GL_TRUE : GL_FALSE);
            break;
        case D3DRS_ALPHATESTENABLE:
            enable(GL_ALPHA_TEST, v != 0);
            break;
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
            // Both factors are sent together; for example SRCALPHA and INVSRCALPHA give
            // GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
            glBlendFunc(blendFactor(rs[D3DRS_SRCBLEND]), blendFactor(rs[D3DRS_DESTBLEND]));
            break;
        case D3DRS_CULLMODE:
            // Clockwise on the screen is counter-clockwise for OpenGL in the flipped rows, and
            // OpenGL's front faces are those (see initialise).
            enable(GL_CULL_FACE, v == D3DCULL_CW || v == D3DCULL_CCW);
            // With D3DCULL_NONE culling is off, so the face chosen here has no effect.
            glCullFace(v == D3DCULL_CW ? GL_FRONT : GL_BACK);
            break;
        case D3DRS_ZFUNC:
            glDepthFunc(compareFunction(v));
            break;
        case D3DRS_ALPHAREF:
        case D3DRS_ALPHAFUNC:
            // Only the low byte of the reference counts, scaled to 0..1; for example 0x80 gives
            // 128/255, about 0.502.
            glAlphaFunc(compareFunction(rs[D3DRS_ALPHAFUNC]),
                        static_cast<GLclampf>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
            break;
        case D3DRS_DITHERENABLE:
            enable(GL_DITHER, v != 0);
            break;
        case D3DRS_ALPHABLENDENABLE:
            enable(GL_BLEND, v != 0);
            break;
        case D3DRS_FOGENABLE:
        case D3DRS_FOGTABLEMODE:
        case D3DRS_FOGVERTEXMODE:
        case D3DRS_FOGSTART:
        case D3DRS_FOGEND:
        case D3DRS_FOGDENSITY:
        // Any fog state change resends colour, mode, range, density, hint and enable together,
        // since the chosen mode depends on two states.
        case D3DRS_FOGCOLOR: {
            GLfloat color[4];
            colorOf(rs[D3DRS_FOGCOLOR], color);
            glFogfv(GL_FOG_COLOR, color);
            // Table (pixel) fog wins over vertex fog; with neither mode there is no fog.
            const DWORD mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE]
                                                                     : rs[D3DRS_FOGVERTEXMODE];
            // Linear and EXP2 map directly; EXP and any other value give GL_EXP, and NONE is
            // handled by the enable below.
            glFogi(GL_FOG_MODE, mode == D3DFOG_LINEAR ? GL_LINEAR
                                : mode == D3DFOG_EXP2 ? GL_EXP2
                                                      : GL_EXP);
            glFogf(GL_FOG_START, bitsFloat(rs[D3DRS_FOGSTART]));
            glFogf(GL_FOG_END, bitsFloat(rs[D3DRS_FOGEND]));
            glFogf(GL_FOG_DENSITY, bitsFloat(rs[D3DRS_FOGDENSITY]));
            // Table fog asks for per-pixel quality, vertex fog for the fast path; for example
            // table NONE and vertex LINEAR give GL_LINEAR with GL_FASTEST.
            glHint(GL_FOG_HINT, rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? GL_NICEST : GL_FASTEST);
            // Fog needs both the enable state and a mode; FOGENABLE with both modes NONE leaves
            // fog off.
            enable(GL_FOG, rs[D3DRS_FOGENABLE] != 0 && mode != D3DFOG_NONE);
            break;
        }
        case D3DRS_SPECULARENABLE:
            glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                          v ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
            // updateMaterial zeroes the material's specular colour while specular is off, so the
            // material is resent.
            m_dirtyMaterial = true;
            break;
        case D3DRS_RANGEFOGENABLE:
            if (v)
                logOnce("Direct3D layer: range fog has no OpenGL form; fog follows eye distance.");
            break;
        case D3DRS_STENCILENABLE:
            enable(GL_STENCIL_TEST, v != 0);
            break;
        case D3DRS_STENCILFAIL:
        case D3DRS_STENCILZFAIL:
        case D3DRS_STENCILPASS:
            glStencilOp(stencilOperation(rs[D3DRS_STENCILFAIL]),
                        stencilOperation(rs[D3DRS_STENCILZFAIL]),
                        stencilOperation(rs[D3DRS_STENCILPASS]));
            break;
        case D3DRS_STENCILFUNC:
        case D3DRS_STENCILREF:
        case D3DRS_STENCILMASK:
            // The mask goes through as a full 32-bit value and the reference as a signed integer.
            glStencilFunc(compareFunction(rs[D3DRS_STENCILFUNC]),
                          static_cast<GLint>(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
            break;
        case D3DRS_STENCILWRITEMASK:
            glStencilMask(v);
            break;
        case D3DRS_LIGHTING:
            enable(GL_LIGHTING, v != 0);
            // updateMaterial reads the lighting state when deciding what to log about vertex
            // colours.
            m_dirtyMaterial = true;
            break;
        case D3DRS_AMBIENT: {
            GLfloat color[4];
            colorOf(v, color);
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
            break;
        }
        case D3DRS_COLORVERTEX:
        case D3DRS_DIFFUSEMATERIALSOURCE:
        case D3DRS_SPECULARMATERIALSOURCE:
        case D3DRS_AMBIENTMATERIALSOURCE:
        case D3DRS_EMISSIVEMATERIALSOURCE:
            // Material sources are only read by updateMaterial at draw time, so these states just
            // mark it.
            m_dirtyMaterial = true;
            break;
        case D3DRS_LOCALVIEWER:
            glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, v ? 1 : 0);
            break;
        case D3DRS_NORMALIZENORMALS:
            enable(GL_NORMALIZE, v != 0);
            break;
        case D3DRS_CLIPPLANEENABLE:
            // Bit i of the value switches plane i, up to the context's and the device's limit; for
            // example 5 enables planes 0 and 2 and disables the rest.
            for (int i = 0; i < std::min<int>(m_limits.clipPlanes, MaxClipPlanes); ++i)
                enable(GL_CLIP_PLANE0 + static_cast<GLenum>(i), (v >> i) & 1u);
            break;
        case D3DRS_POINTSIZE: {
            const float size = bitsFloat(v);
            // A zero, negative, infinite or NaN size is not sent, leaving OpenGL's previous point
            // size in place.
            if (size > 0.0f && std::isfinite(size)) glPointSize(size);
            break;
        }
        case D3DRS_POINTSIZE_MIN:
            // Negative limits are raised to 0 before they reach OpenGL.
            m_gl.PointParameterf(GL_POINT_SIZE_MIN, std::max(0.0f, bitsFloat(v)));
            break;
        case D3DRS_POINTSIZE_MAX:
            m_gl.PointParameterf(GL_POINT_SIZE_MAX, std::max(0.0f, bitsFloat(v)));
            break;
        case D3DRS_POINTSPRITEENABLE:
            // Point sprites need coordinate replacement on every unit, so each is selected in
            // turn; unit 0 is selected again afterwards.
            enable(GL_POINT_SPRITE, v != 0);
            for (int unit = 0; unit < std::min<int>(m_limits.textureUnits, MaxStages); ++unit) {
                m_gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, v ? GL_TRUE : GL_FALSE);
            }
            m_gl.ActiveTexture(GL_TEXTURE0);
            break;
        case D3DRS_POINTSCALEENABLE:
        case D3DRS_POINTSCALE_A:
        case D3DRS_POINTSCALE_B:
        case D3DRS_POINTSCALE_C:
            // Any scale state resends the whole attenuation triple through updatePoints.
            updatePoints();
            break;
        case D3DRS_MULTISAMPLEANTIALIAS:
            enable(GL_MULTISAMPLE, v != 0);
            break;
        case D3DRS_COLORWRITEENABLE:
            // Each Direct3D write-enable bit maps to one channel of OpenGL's colour mask; 0xF
            // leaves all four writable.
            glColorMask((v & D3DCOLORWRITEENABLE_RED) != 0, (v & D3DCOLORWRITEENABLE_GREEN) != 0,
                        (v & D3DCOLORWRITEENABLE_BLUE) != 0, (v & D3DCOLORWRITEENABLE_ALPHA) != 0);
            break;
        case D3DRS_BLENDOP:
            // Sent only when the blend-equation entry point was loaded; otherwise the blend
            // operation stays stored only.
            if (m_gl.BlendEquation) m_gl.BlendEquation(blendEquation(v));
            break;
        case D3DRS_SCISSORTESTENABLE:
            enable(GL_SCISSOR_TEST, v != 0);
            break;
        case D3DRS_ANTIALIASEDLINEENABLE:
            enable(GL_LINE_SMOOTH, v != 0);
            break;
        case D3DRS_ADAPTIVETESS_Y:
            if (v)
                logOnce(
                    "Direct3D layer: the adaptive tessellation state has no OpenGL form; it is "
                    "kept only.");
            break;
        // These states are stored for getRenderState but have no OpenGL call here.
        case D3DRS_TEXTUREFACTOR:
        case D3DRS_CLIPPING:
        case D3DRS_MULTISAMPLEMASK:
        default:
            break;  // kept only
    }
}

HRESULT CCoreDevice::setRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // State 0 and anything at or past D3DRS_COUNT_ are refused, which keeps the index inside
    // m_renderStates.
    if (state < 1 || state >= D3DRS_COUNT_) return D3DERR_INVALIDCALL;
    // OpenGL holds what the device holds: a state set again to its value sends nothing.
    if (m_renderStates[state] == value) return D3D_OK;
    m_renderStates[state] = value;
    // A depth-stencil waiting for its storage gets it with the first draw that tests depth or
    // stencil.
    if ((state == D3DRS_ZENABLE || state == D3DRS_STENCILENABLE) && value && m_depthStencil &&
        !m_depthAttached)
        m_dirtyFramebuffer = true;
    // Without a current context the value is stored but not sent; applyAllStates resends it later
    // from the array.
    if (makeCurrent()) applyRenderState(state);
    return D3D_OK;
}

// Refuses a null output or an out-of-range state without writing anything.
HRESULT CCoreDevice::getRenderState(D3DRENDERSTATETYPE state, DWORD* value) const {
    if (!value || state < 1 || state >= D3DRS_COUNT_) return D3DERR_INVALIDCALL;
    *value = m_renderStates[state];
    return D3D_OK;
}

void CCoreDevice::updatePoints() {
    // Nothing is sent while m_recording is set.
    if (m_recording) return;
    const DWORD* rs = m_renderStates;
    GLfloat attenuation[3] = {1.0f, 0.0f, 0.0f};
    if (rs[D3DRS_POINTSCALEENABLE]) {
        // Direct3D scales by the viewport height: size × H × sqrt(1 / (A + B·d + C·d²)).
        const float h = static_cast<float>(std::max<DWORD>(1, m_viewport.Height));
        attenuation[0] = bitsFloat(rs[D3DRS_POINTSCALE_A]) / (h * h);
        attenuation[1] = bitsFloat(rs[D3DRS_POINTSCALE_B]) / (h * h);
        attenuation[2] = bitsFloat(rs[D3DRS_POINTSCALE_C]) / (h * h);
    }
    // With scaling off, the attenuation (1, 0, 0) leaves point sizes unscaled.
    m_gl.PointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
}

// ---------------------------------------------------------------------------------------------
// Stages and samplers

HRESULT CCoreDevice::setTexture(DWORD stage, CCoreTexture* texture) {
    if (stage >= MaxStages) return D3DERR_INVALIDCALL;
    // A texture of another device, or one in system-memory or scratch pool, cannot be bound and is
    // refused; null is allowed and clears the stage.
    if (texture && (texture->device() != this || texture->pool() == D3DPOOL_SYSTEMMEM ||
                    texture->pool() == D3DPOOL_SCRATCH))
        return D3DERR_INVALIDCALL;
    // Setting the same texture again keeps its hold count unchanged.
    if (texture == m_textures[stage]) return D3D_OK;
    // The new texture is held before the old one is released, and the device keeps one hold per
    // stage that names a texture.
    if (texture) texture->hold();
    CCoreTexture* old = m_textures[stage];
    m_textures[stage] = texture;
    if (old) old->unhold();
    // The unit is bound and its combiners loaded later by updateStages.
    m_dirtyStages = true;
    return D3D_OK;
}

HRESULT CCoreDevice::setStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    // Only types from COLOROP to RESULTARG are valid, which keeps the index inside the stage's
    // row.
    if (stage >= MaxStages || type < D3DTSS_COLOROP || type > D3DTSS_RESULTARG)
        return D3DERR_INVALIDCALL;
    if (m_stageStates[stage][type] == value) return D3D_OK;
    m_stageStates[stage][type] = value;
    // Stage states only mark the stages dirty; updateStages reloads every active unit's combiners
    // at the next draw.
    m_dirtyStages = true;
    return D3D_OK;
}

HRESULT CCoreDevice::getStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const {
    if (!value || stage >= MaxStages || type < D3DTSS_COLOROP || type > D3DTSS_RESULTARG)
        return D3DERR_INVALIDCALL;
    *value = m_stageStates[stage][type];
    return D3D_OK;
}

HRESULT CCoreDevice::setSamplerState(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD value) {
    // Type 0 and anything at or past D3DSAMP_COUNT_ are refused.
    if (stage >= MaxStages || type < 1 || type >= D3DSAMP_COUNT_) return D3DERR_INVALIDCALL;
    if (m_samplerStates[stage][type] == value) return D3D_OK;
    m_samplerStates[stage][type] = value;
    // Unlike stage states, a sampler change is applied at once when a context is current.
    if (makeCurrent()) applySampler(stage);
    return D3D_OK;
}

HRESULT CCoreDevice::getSamplerState(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD* value) const {
    if (!value || stage >= MaxStages || type < 1 || type >= D3DSAMP_COUNT_)
        return D3DERR_INVALIDCALL;
    *value = m_samplerStates[stage][type];
    return D3D_OK;
}

void CCoreDevice::applySampler(DWORD stage) {
    const DWORD* ss = m_samplerStates[stage];
    // Parameters go to the stage's sampler object rather than to any texture.
    const GLuint sampler = m_samplers[stage];
    const DWORD minFilter = ss[D3DSAMP_MINFILTER], magFilter = ss[D3DSAMP_MAGFILTER],
                mip = ss[D3DSAMP_MIPFILTER];
    // Anisotropic filtering counts as linear for the filter choice.
    const bool minLinear = minFilter == D3DTEXF_LINEAR || minFilter == D3DTEXF_ANISOTROPIC;
    GLenum glMin;
    // The mip filter picks the mipmap form; for example MINFILTER LINEAR with MIPFILTER POINT
    // gives GL_LINEAR_MIPMAP_NEAREST, and MIPFILTER NONE gives plain GL_LINEAR.
    if (mip == D3DTEXF_POINT)
        glMin = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip == D3DTEXF_LINEAR || mip == D3DTEXF_ANISOTROPIC)
        glMin = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    else
        glMin = minLinear ? GL_LINEAR : GL_NEAREST;
    const bool magLinear = magFilter == D3DTEXF_LINEAR || magFilter == D3DTEXF_ANISOTROPIC;
    m_gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(glMin));
    m_gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    // The anisotropy parameter is sent only when the context reports a limit of at least 1;
    // otherwise it is not set at all.
    if (m_limits.maxAnisotropy >= 1.0f) {
        // Anisotropic filtering is linear filtering with the extension's anisotropy.
        float anisotropy = 1.0f;
        // The requested anisotropy is raised to 1 and capped at the context's limit; for example
        // 16 with a limit of 8 gives 8, and 0 gives 1. Any other filter resets it to 1.
        if (minFilter == D3DTEXF_ANISOTROPIC || magFilter == D3DTEXF_ANISOTROPIC)
            anisotropy = std::min(m_limits.maxAnisotropy,
                                  std::max(1.0f, static_cast<float>(ss[D3DSAMP_MAXANISOTROPY])));
        m_gl.SamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    }
    m_gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S,
                           static_cast<GLint>(addressMode(ss[D3DSAMP_ADDRESSU])));
    m_gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T,
                           static_cast<GLint>(addressMode(ss[D3DSAMP_ADDRESSV])));
    m_gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R,
                           static_cast<GLint>(addressMode(ss[D3DSAMP_ADDRESSW])));
    GLfloat border[4];
    colorOf(ss[D3DSAMP_BORDERCOLOR], border);
    m_gl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    // The bias is stored as float bits and sent as is.
    m_gl.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bitsFloat(ss[D3DSAMP_MIPMAPLODBIAS]));
    // The stored maximum mip level becomes OpenGL's minimum level of detail; for example 2 keeps
    // levels 0 and 1 from being sampled.
    m_gl.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD,
                           static_cast<float>(ss[D3DSAMP_MAXMIPLEVEL]));
}

// ---------------------------------------------------------------------------------------------
// Transforms, viewport, material, lights, clip planes, scissor

HRESULT CCoreDevice::setTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    // A transform given again as it is changes nothing to send.
    const auto same = [matrix](const D3DMATRIX& held) {
        return std::memcmp(&held, matrix, sizeof held) == 0;
    };
    switch (state) {
        case D3DTS_VIEW:
            if (same(m_view)) return D3D_OK;
            m_view = *matrix;
            // Lights and clip planes are taken through the view, so a new view marks them as well.
            m_dirtyModelView = m_dirtyLights = true;
            return D3D_OK;
        case D3DTS_WORLD:
            if (same(m_world)) return D3D_OK;
            m_world = *matrix;
            m_dirtyModelView = true;
            return D3D_OK;
        case D3DTS_PROJECTION:
            if (same(m_projection)) return D3D_OK;
            m_projection = *matrix;
            // The projection is loaded together with the viewport fix-up, so it marks the viewport
            // rather than the modelview.
            m_dirtyViewport = true;
            return D3D_OK;
        default:
            // Texture transforms index the per-stage matrices; for example D3DTS_TEXTURE3 stores
            // into slot 3, and the change reaches OpenGL through updateStages.
            if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
                if (same(m_textureMatrices[state - D3DTS_TEXTURE0])) return D3D_OK;
                m_textureMatrices[state - D3DTS_TEXTURE0] = *matrix;
                m_dirtyStages = true;
                return D3D_OK;
            }
            return D3DERR_INVALIDCALL;
    }
}

HRESULT CCoreDevice::getTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const {
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
        case D3DTS_VIEW:
            *matrix = m_view;
            return D3D_OK;
        case D3DTS_WORLD:
            *matrix = m_world;
            return D3D_OK;
        case D3DTS_PROJECTION:
            *matrix = m_projection;
            return D3D_OK;
        default:
            // Any state outside view, world, projection and the eight texture slots is refused.
            if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
                *matrix = m_textureMatrices[state - D3DTS_TEXTURE0];
                return D3D_OK;
            }
            return D3DERR_INVALIDCALL;
    }
}

HRESULT CCoreDevice::setViewport(const D3DVIEWPORT* viewport) {
    if (!viewport || !m_renderTarget) return D3DERR_INVALIDCALL;
    const D3DVIEWPORT& v = *viewport;
    // The sums are taken in 64 bits so a huge X or Y cannot wrap past the check; for example X =
    // 0xFFFFFFF0 and Width = 0x20 would wrap to 0x10 in 32 bits. The negated comparisons also
    // refuse NaN depths.
    if (v.Width == 0 || v.Height == 0 ||
        static_cast<uint64_t>(v.X) + v.Width > m_renderTarget->width() ||
        static_cast<uint64_t>(v.Y) + v.Height > m_renderTarget->height() || !(v.MinZ >= 0.0f) ||
        !(v.MaxZ <= 1.0f) || v.MinZ > v.MaxZ)
        return D3DERR_INVALIDCALL;
    // Stored only; updateViewportAndProjection sends it at the next draw.
    m_viewport = v;
    m_dirtyViewport = true;
    return D3D_OK;
}

HRESULT CCoreDevice::getViewport(D3DVIEWPORT* viewport) const {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT CCoreDevice::setMaterial(const D3DMATERIAL* material) {
    if (!material) return D3DERR_INVALIDCALL;
    // Copied whole and sent by updateMaterial at the next draw.
    m_material = *material;
    m_dirtyMaterial = true;
    return D3D_OK;
}

HRESULT CCoreDevice::getMaterial(D3DMATERIAL* material) const {
    if (!material) return D3DERR_INVALIDCALL;
    *material = m_material;
    return D3D_OK;
}

HRESULT CCoreDevice::setLight(DWORD index, const D3DLIGHT* light) {
    // Lights beyond what the context can switch on at once are refused.
    if (!light || index >= m_caps.MaxActiveLights) return D3DERR_INVALIDCALL;
    // Only point, spot and directional lights are accepted.
    if (light->Type != D3DLIGHT_POINT && light->Type != D3DLIGHT_SPOT &&
        light->Type != D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    m_lights[index] = *light;
    m_dirtyLights = true;
    return D3D_OK;
}

HRESULT CCoreDevice::getLight(DWORD index, D3DLIGHT* light) const {
    if (!light || index >= m_caps.MaxActiveLights) return D3DERR_INVALIDCALL;
    *light = m_lights[index];
    return D3D_OK;
}

HRESULT CCoreDevice::lightEnable(DWORD index, BOOL on) {
    if (index >= m_caps.MaxActiveLights) return D3DERR_INVALIDCALL;
    // Any non-zero BOOL counts as on.
    m_lightEnabled[index] = on != FALSE;
    m_dirtyLights = true;
    return D3D_OK;
}

HRESULT CCoreDevice::setClipPlane(DWORD index, const float* plane) {
    if (!plane || index >= m_caps.MaxUserClipPlanes) return D3DERR_INVALIDCALL;
    // Clip planes share the lights' flag because updateLightsAndPlanes loads both under the view
    // matrix.
    std::memcpy(m_clipPlanes[index], plane, sizeof m_clipPlanes[index]);
    m_dirtyLights = true;
    return D3D_OK;
}

HRESULT CCoreDevice::getClipPlane(DWORD index, float* plane) const {
    if (!plane || index >= m_caps.MaxUserClipPlanes) return D3DERR_INVALIDCALL;
    std::memcpy(plane, m_clipPlanes[index], sizeof m_clipPlanes[index]);
    return D3D_OK;
}

HRESULT CCoreDevice::setScissorRect(const RECT* rect) {
    // A rectangle with zero width or height is accepted; only inverted ones are refused.
    if (!rect || rect->left > rect->right || rect->top > rect->bottom) return D3DERR_INVALIDCALL;
    m_scissor = *rect;
    // The scissor goes to OpenGL at once, converted for the current orientation.
    if (makeCurrent()) setGLScissor(m_scissor);
    return D3D_OK;
}

HRESULT CCoreDevice::getScissorRect(RECT* rect) const {
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = m_scissor;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// What drawing brings up to date

void CCoreDevice::updateFramebuffer(bool needDepth) {
    // The flag is cleared before anything else, so a draw that cannot attach depth will not retry
    // until something marks it again.
    if (!m_dirtyFramebuffer) return;
    m_dirtyFramebuffer = false;
    CCoreSurface* color = m_renderTarget;
    CCoreSurface* depth = m_depthStencil;
    // Drawing to the window uses the default framebuffer; every other colour surface goes through
    // m_drawFbo.
    const bool toWindow = color->storage() == CCoreSurface::Storage::Window;
    // Both are reset and set again only where a depth-stencil is actually attached.
    m_depthAttached = false;
    m_hasStencil = false;
    if (toWindow) {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        // The window's own depth-stencil is the only one OpenGL draws the window with.
        if (depth && depth->storage() == CCoreSurface::Storage::Window) {
            m_depthAttached = true;
            m_hasStencil = formatInfo(depth->format())->stencil;
        } else if (depth) {
            logOnce("Direct3D layer: the window drawn without a depth-stencil not its own.");
        }
    } else {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
        switch (color->storage()) {
            // A surface that is a texture level attaches its container's texture at that level.
            case CCoreSurface::Storage::TextureLevel:
                m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                          color->container()->glName(),
                                          static_cast<GLint>(color->level()));
                break;
            case CCoreSurface::Storage::Texture:
                m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                          color->glName(), 0);
                break;
            case CCoreSurface::Storage::Renderbuffer:
                m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                             GL_RENDERBUFFER, color->glName());
                break;
            // Memory and window storage attach nothing here, leaving the colour attachment as it
            // was.
            case CCoreSurface::Storage::Memory:
            case CCoreSurface::Storage::Window:
                break;
        }
        // Depth and stencil attachments are cleared first so a previous target's depth buffer
        // cannot stay bound when none is attached below.
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        // A depth buffer of another sample count cannot go with the target in OpenGL.
        if (depth && (color->samples() >= 2) != (depth->samples() >= 2)) {
            logOnce(
                "Direct3D layer: a render target drawn without its depth buffer (sample counts "
                "differ).");
        } else if (depth && (depth->glName() || needDepth || drawsNeedDepth())) {
            // made is true when the surface has no renderbuffer yet, so storage is created on this
            // pass.
            const bool made = depth->glName() == 0;
            if (!made || makeDepthStorage(depth)) {
                // A format with stencil is attached at the combined point, one without only at the
                // depth point.
                const bool stencil = formatInfo(depth->format())->stencil;
                m_gl.FramebufferRenderbuffer(
                    GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                    GL_RENDERBUFFER, depth->glName());
                m_depthAttached = true;
                m_hasStencil = stencil;
                if (made) {
                    // New storage starts with what the clears so far gave.
                    glDisable(GL_SCISSOR_TEST);
                    glDepthMask(GL_TRUE);
                    glStencilMask(0xFF);
                    glClearDepth(depth->clearDepth());
                    glClearStencil(static_cast<GLint>(depth->clearStencil()));
                    glClear(GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0));
                    enable(GL_SCISSOR_TEST, m_renderStates[D3DRS_SCISSORTESTENABLE] != 0);
                    glDepthMask(m_renderStates[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
                    glStencilMask(m_renderStates[D3DRS_STENCILWRITEMASK]);
                }
            }
        }
        // Framebuffer objects draw and read through their single colour attachment.
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    // Orientation is reapplied only when switching between window and surface targets.
    if (toWindow != m_toWindow) {
        m_toWindow = toWindow;
        applyOrientation();
    }
}

bool CCoreDevice::drawsNeedDepth() const {
    // Any Z mode other than D3DZB_FALSE, or stencil enabled, needs a depth-stencil attached.
    return m_renderStates[D3DRS_ZENABLE] != D3DZB_FALSE || m_renderStates[D3DRS_STENCILENABLE];
}

bool CCoreDevice::makeDepthStorage(CCoreSurface* depth) {
    const SFormatInfo* info = formatInfo(depth->format());
    // The surface's sample count is capped at the context's maximum, and a negative maximum counts
    // as 0; for example 4 samples with a maximum of 2 give 2, and fewer than 2 make a
    // single-sample buffer.
    const uint32_t samples =
        std::min<uint32_t>(depth->samples(), static_cast<uint32_t>(std::max(0, m_limits.maxSamples)));
    const GLsizei w = static_cast<GLsizei>(depth->width()),
                  h = static_cast<GLsizei>(depth->height());
    GLuint rb = 0;
    m_gl.GenRenderbuffers(1, &rb);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
    // Older errors are drained first so the checks below see only the storage calls' own errors.
    while (glGetError() != GL_NO_ERROR) {
    }
    auto storage = [&](GLenum internal) {
        if (samples >= 2)
            m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples),
                                                internal, w, h);
        else
            m_gl.RenderbufferStorage(GL_RENDERBUFFER, internal, w, h);
    };
    storage(info->internal);
    // A 32-bit depth buffer that OpenGL cannot make is made with 24 bits.
    if (glGetError() != GL_NO_ERROR && !info->stencil) storage(GL_DEPTH_COMPONENT24);
    // Reading the error again covers the fallback attempt, or the first attempt when no fallback
    // ran.
    const bool made = glGetError() == GL_NO_ERROR;
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    // On failure the renderbuffer is deleted and the surface keeps no storage, so a later pass can
    // try again.
    if (!made) {
        m_gl.DeleteRenderbuffers(1, &rb);
        logOnce("Direct3D layer: OpenGL could not make a depth-stencil's storage.");
        return false;
    }
    // The surface takes the renderbuffer name, and its glName becomes non-zero from then on.
    depth->setDepthRenderbuffer(rb);
    return true;
}

void CCoreDevice::setGLScissor(const RECT& r) {
    // In the window's bottom-up rows the box starts at height minus the bottom edge; for example
    // height 600 with top 100 and bottom 200 gives y = 400 and height 100. Framebuffer rows match
    // Direct3D's, so top is used directly.
    const GLint bottom =
        m_toWindow ? static_cast<GLint>(m_renderTarget->height()) - r.bottom : r.top;
    glScissor(r.left, bottom, r.right - r.left, r.bottom - r.top);
}

void CCoreDevice::applyOrientation() {
    // The window's rows run from the bottom: OpenGL counts them from the top there, so that
    // the picture, its faces and the rasteriser's choice of the pixels on an edge are those of
    // the layer's own frame buffers (the viewport and the scissor box stay counted from the
    // bottom).
    m_gl.ClipControl(m_toWindow ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // setGLScissor depends on the orientation, so the scissor is sent again.
    setGLScissor(m_scissor);
    // The viewport's row origin depends on the orientation too, so it is resent at the next draw.
    m_dirtyViewport = true;
}

void CCoreDevice::updateViewportAndProjection() {
    if (!m_dirtyViewport) return;
    m_dirtyViewport = false;
    const D3DVIEWPORT& v = m_viewport;
    // The surfaces' rows run from the top, so OpenGL's row numbers are Direct3D's; the
    // window's viewport is counted from the bottom (its rows from the top, see
    // applyOrientation).
    const GLint y = m_toWindow ? static_cast<GLint>(m_renderTarget->height() - v.Y - v.Height)
                               : static_cast<GLint>(v.Y);
    // For the window the origin is counted from the bottom; for example height 600, Y 0 and Height
    // 300 give y = 300.
    glViewport(static_cast<GLint>(v.X), y, static_cast<GLsizei>(v.Width),
               static_cast<GLsizei>(v.Height));
    // The viewport's depth range goes straight to OpenGL.
    glDepthRange(v.MinZ, v.MaxZ);
    // Fix-up × projection: y flipped into the top-down rows, half a pixel so that pixel centres
    // fall on whole coordinates as in Direct3D, depth from [0, 1] to [-1, 1].
    const float w = static_cast<float>(std::max<DWORD>(1, v.Width));
    const float h = static_cast<float>(std::max<DWORD>(1, v.Height));
    // Read as columns by OpenGL: x' = x + w/W, y' = −y + w/H, z' = 2z − w, w' = w. One pixel spans
    // 2/W in clip space, so the 1/W shift is half a pixel, and z = 0 and z = w land on −1 and 1.
    const GLfloat fix[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f,     -1.0f,    0.0f,  0.0f,
                             0.0f, 0.0f, 2.0f, 0.0f, 1.0f / w, 1.0f / h, -1.0f, 1.0f};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(fix);
    // The Direct3D projection is multiplied on after the fix-up, so the fix-up is applied last to
    // each vertex.
    glMultMatrixf(&m_projection.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    // Point attenuation depends on the viewport height, so it is recomputed whenever the viewport
    // changes.
    updatePoints();
}

void CCoreDevice::updateModelView() {
    if (!m_dirtyModelView) return;
    m_dirtyModelView = false;
    // Direct3D multiplies row vectors by world, then view; the same memory read by OpenGL as
    // columns gives the transposes, taken in the other order.
    glMatrixMode(GL_MODELVIEW);
    // Set by setTransform for the view and world, and by updateLightsAndPlanes, which leaves only
    // the view loaded.
    glLoadMatrixf(&m_view.m[0][0]);
    glMultMatrixf(&m_world.m[0][0]);
}

void CCoreDevice::updateLightsAndPlanes() {
    if (!m_dirtyLights) return;
    m_dirtyLights = false;
    // Lights and clip planes are given in world space: OpenGL takes them through the view.
    glMatrixMode(GL_MODELVIEW);
    // Positions, directions and planes are transformed by the modelview current when they are
    // given, so the view is loaded alone here.
    glLoadMatrixf(&m_view.m[0][0]);
    // Only as many lights as both the device and the context allow are loaded.
    const int lights = std::min<int>(static_cast<int>(m_caps.MaxActiveLights), m_limits.lights);
    for (int i = 0; i < lights; ++i) {
        const GLenum id = GL_LIGHT0 + static_cast<GLenum>(i);
        // A disabled light has nothing sent but its switch.
        if (!m_lightEnabled[i]) {
            glDisable(id);
            continue;
        }
        const D3DLIGHT& l = m_lights[i];
        const GLfloat diffuse[4] = {l.Diffuse.r, l.Diffuse.g, l.Diffuse.b, l.Diffuse.a};
        const GLfloat specular[4] = {l.Specular.r, l.Specular.g, l.Specular.b, l.Specular.a};
        const GLfloat ambient[4] = {l.Ambient.r, l.Ambient.g, l.Ambient.b, l.Ambient.a};
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_SPECULAR, specular);
        glLightfv(id, GL_AMBIENT, ambient);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // OpenGL's direction points to the light.
            const GLfloat position[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            glLightfv(id, GL_POSITION, position);
            // A cutoff of 180 makes an OpenGL light a non-spot light.
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        } else {
            const GLfloat position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
            glLightfv(id, GL_POSITION, position);
            if (l.Type == D3DLIGHT_SPOT) {
                const GLfloat direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                glLightfv(id, GL_SPOT_DIRECTION, direction);
                // OpenGL's cutoff is measured from the axis, so half of Phi is used, limited to
                // OpenGL's spot range of 0 to 90.
                const float cutoff = std::min(90.0f, std::max(0.0f, l.Phi * 0.5f * 57.2957795f));
                glLightf(id, GL_SPOT_CUTOFF, cutoff);
                // The falloff goes in as the spot exponent, limited to OpenGL's 0 to 128.
                glLightf(id, GL_SPOT_EXPONENT, std::min(128.0f, std::max(0.0f, l.Falloff)));
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        // The three attenuation factors carry over directly for every light type.
        glLightf(id, GL_CONSTANT_ATTENUATION, l.Attenuation0);
        glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
        glEnable(id);
    }
    const int planes =
        std::min<int>(static_cast<int>(m_caps.MaxUserClipPlanes), m_limits.clipPlanes);
    // Each plane's four coefficients are widened to doubles for glClipPlane.
    for (int i = 0; i < planes; ++i) {
        const GLdouble plane[4] = {m_clipPlanes[i][0], m_clipPlanes[i][1], m_clipPlanes[i][2],
                                   m_clipPlanes[i][3]};
        glClipPlane(GL_CLIP_PLANE0 + static_cast<GLenum>(i), plane);
    }
    // The modelview now holds the view alone, so updateModelView has to load view and world again.
    m_dirtyModelView = true;
}

void CCoreDevice::updateMaterial() {
    if (!m_dirtyMaterial) return;
    m_dirtyMaterial = false;
    // Vertex colours drive the material only when COLORVERTEX is on and the vertex format carries
    // a diffuse colour.
    const bool vertexColor = m_renderStates[D3DRS_COLORVERTEX] && (m_fvf & D3DFVF_DIFFUSE);

    const DWORD* rs = m_renderStates;
    // Which material colours follow the vertex's diffuse colour.
    const bool diffuse = vertexColor && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool ambient = vertexColor && rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool emissive = vertexColor && rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool specular = vertexColor && rs[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1;
    // Only the diffuse vertex colour can feed OpenGL's colour material, so a source naming the
    // specular colour is logged and taken from the material.
    if (rs[D3DRS_LIGHTING] && (m_fvf & D3DFVF_SPECULAR) &&
        (rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR2 ||
         rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR2 ||
         rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR2 ||
         rs[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR2))
        logOnce(
            "Direct3D layer: material colours from the vertex's specular colour are taken from the "
            "material.");

    // Colour material is switched off first so the calls below set every material colour; it is
    // switched on again at the end for the colour chosen.
    glDisable(GL_COLOR_MATERIAL);
    const D3DMATERIAL& m = m_material;
    const GLfloat d[4] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a};
    const GLfloat a[4] = {m.Ambient.r, m.Ambient.g, m.Ambient.b, m.Ambient.a};
    const GLfloat e[4] = {m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a};
    // Without specular lighting the material reflects none.
    const bool specularOn = rs[D3DRS_SPECULARENABLE] != 0;
    const GLfloat s[4] = {specularOn ? m.Specular.r : 0.0f, specularOn ? m.Specular.g : 0.0f,
                          specularOn ? m.Specular.b : 0.0f, specularOn ? m.Specular.a : 0.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, e);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s);
    // The power goes in as shininess, limited to OpenGL's 0 to 128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(128.0f, std::max(0.0f, m.Power)));

    // Specular tracking counts only while specular is on. For example diffuse and emissive both
    // following the vertex count 2, pick GL_DIFFUSE, and the emissive colour comes from the
    // material with a log.
    const int tracked = int(diffuse) + int(ambient) + int(emissive) + int(specular && specularOn);
    if (tracked == 0) return;
    GLenum mode;
    // Diffuse with ambient share GL_AMBIENT_AND_DIFFUSE; otherwise the first tracked colour in the
    // order diffuse, ambient, emissive, specular wins.
    if (diffuse && ambient)
        mode = GL_AMBIENT_AND_DIFFUSE;
    else if (diffuse)
        mode = GL_DIFFUSE;
    else if (ambient)
        mode = GL_AMBIENT;
    else if (emissive)
        mode = GL_EMISSION;
    else
        mode = GL_SPECULAR;
    // Two tracked colours are allowed only for the ambient and diffuse pair; any more is logged.
    if (tracked > (diffuse && ambient ? 2 : 1))
        logOnce(
            "Direct3D layer: OpenGL lets one set of material colours follow the vertex colour; the "
            "others "
            "come from the material.");
    glColorMaterial(GL_FRONT_AND_BACK, mode);
    glEnable(GL_COLOR_MATERIAL);
}

void CCoreDevice::updateStages() {
    // Units in use are capped by both the device's and the context's counts. The active chain ends
    // at the first disabled colour operation; for example stage 0 MODULATE and stage 1 DISABLE
    // give one active unit even if stage 2 is on.
    const int units =
        std::min<int>(static_cast<int>(m_caps.MaxSimultaneousTextures), m_limits.textureUnits);
    // The stages in use end at the first whose colour operation is off.
    int active = 0;
    while (active < units && m_stageStates[active][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++active;

    // The first unit is the active one between draws; the others are chosen only when something
    // of theirs changes.
    CUnitSelection selection(m_gl.ActiveTexture);
    // Each unit is selected before any call that acts on it.
    const auto select = [&](int unit) { selection.select(unit); };
    for (int unit = 0; unit < units; ++unit) {
        // m_unitOn is compared with 0 and 1, so a unit in any other recorded state is set up again
        // in full.
        if (unit >= active) {
            // A unit that is off samples nothing, whatever it binds.
            if (m_unitOn[unit] != 0) {
                select(unit);
                glDisable(GL_TEXTURE_2D);
                glDisable(GL_TEXTURE_GEN_S);
                glDisable(GL_TEXTURE_GEN_T);
                glDisable(GL_TEXTURE_GEN_R);
                m_unitOn[unit] = 0;
            }
            continue;
        }
        CCoreTexture* texture = m_textures[unit];
        // A missing or undrawable texture leaves the stage without one, so combineFor passes its
        // input through wherever the texture would be read.
        const bool hasTexture = texture && texture->drawable();
        // The white texture stays bound in place of a missing one, keeping the unit's sampling
        // defined.
        const GLuint name = hasTexture ? texture->glName() : m_whiteTexture;
        // Binding and enabling are cached per unit and run even on draws where no stage state
        // changed.
        if (m_unitTexture[unit] != name) {
            select(unit);
            glBindTexture(GL_TEXTURE_2D, name);
            m_unitTexture[unit] = name;
        }
        if (m_unitOn[unit] != 1) {
            select(unit);
            glEnable(GL_TEXTURE_2D);
            m_unitOn[unit] = 1;
        }
        // Combiners, coordinate generation and texture matrices are reloaded only when a stage,
        // texture or texture transform change marked them.
        if (!m_dirtyStages) continue;
        select(unit);

        const DWORD* ts = m_stageStates[unit];
        // Combine mode must be set before loadCombine's values take effect.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The colour and alpha operations are built and loaded separately, each falling back on
        // its own.
        loadCombine(combineFor(ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2],
                               hasTexture, false),
                    false);
        loadCombine(combineFor(ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2],
                               hasTexture, true),
                    true);
        // Any result target other than the current colour is logged, and the result still goes to
        // the current colour.
        if (ts[D3DTSS_RESULTARG] != D3DTA_CURRENT)
            logOnce("Direct3D layer: stage results go to the current colour only.");

        // Coordinates: a set of the vertex, or generated from the normal or the reflection.
        const DWORD generation = ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
        // The generation mode is the upper half of the coordinate index; camera-space normal and
        // reflection map to OpenGL generation, pass-through uses the vertex's set, and anything
        // else is logged and treated as pass-through.
        GLenum genMode = 0;
        if (generation == D3DTSS_TCI_CAMERASPACENORMAL)
            genMode = GL_NORMAL_MAP;
        else if (generation == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR)
            genMode = GL_REFLECTION_MAP;
        else if (generation != D3DTSS_TCI_PASSTHRU)
            logOnce("Direct3D layer: texture coordinate generation " +
                    std::to_string(generation >> 16) +
                    " has no OpenGL form; the vertex's coordinates are used.");
        // The mode is set only when generation is on; the switches below run either way, so
        // leaving generation turns it off.
        if (genMode) {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, static_cast<GLint>(genMode));
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, static_cast<GLint>(genMode));
            glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, static_cast<GLint>(genMode));
        }
        enable(GL_TEXTURE_GEN_S, genMode != 0);
        enable(GL_TEXTURE_GEN_T, genMode != 0);
        enable(GL_TEXTURE_GEN_R, genMode != 0);

        // The stage's matrix. Direct3D extends two coordinates to (u, v, 1, 0), OpenGL to
        // (s, t, 0, 1): for the vertex's own coordinates the third and fourth rows change
        // places. Only two coordinates come out, so q stays 1.
        glMatrixMode(GL_TEXTURE);
        // Only the two-coordinate form is handled; any other non-disabled flag is logged and
        // treated as two coordinates.
        const DWORD flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
        if (flags == D3DTTFF_DISABLE) {
            glLoadIdentity();
        } else {
            if (flags != D3DTTFF_COUNT2)
                logOnce(
                    "Direct3D layer: texture transforms other than two-coordinate ones are drawn "
                    "as such.");
            GLfloat m[16];
            std::memcpy(m, &m_textureMatrices[unit].m[0][0], sizeof m);
            // With generated coordinates the third and fourth rows stay in place, since OpenGL's
            // generated r is a real coordinate rather than the 0 of a two-coordinate vertex.
            if (!genMode)
                for (int i = 0; i < 4; ++i) std::swap(m[8 + i], m[12 + i]);
            // These four entries form the row that yields q, so q always comes out as the input's
            // 1.
            m[3] = m[7] = m[11] = 0.0f;
            m[15] = 1.0f;
            glLoadMatrixf(m);
        }
        glMatrixMode(GL_MODELVIEW);
    }
    // The flag is cleared once every unit has been handled, so disabled units are not revisited
    // until their state changes.
    m_dirtyStages = false;
    // Unit 0 is left selected for the calls made between draws.
    select(0);
}

}  // namespace oskel::d3d
