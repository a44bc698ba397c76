// The Direct3D 9 driver's own material states and shader services.

#include "engine/video/d3d9/CD3D9Driver.h"
#include "engine/video/d3d9/CD3D9MaterialRenderers.h"

namespace oskel {

using namespace d3d;

namespace {

// The alpha-to-coverage switches of two adapter vendors: a render state made to carry a
// four-character code.
constexpr DWORD kCoverageOnNVIDIA = MAKEFOURCC('A', 'T', 'O', 'C');
// ATI adapters switch alpha to coverage through D3DRS_POINTSIZE with these two codes. NVIDIA
// adapters use ATOC through D3DRS_ADAPTIVETESS_Y and switch it off by writing 0.
constexpr DWORD kCoverageOnATI = MAKEFOURCC('A', '2', 'M', '1');
constexpr DWORD kCoverageOffATI = MAKEFOURCC('A', '2', 'M', '0');

}  // namespace

void CD3D9Driver::sendFaceMaterialStates(const SMaterial& m, const SMaterial& last,
                                         const SMaterialChanges& changed) {
    // Nothing is sent unless the material's antialiasing flags changed.
    if (!changed.AntiAliasing) return;
    // Each state is switched off only when the previous material had it on, so states that did not
    // change send no call. Vendors other than NVIDIA and ATI send nothing here even when the flag
    // is set.
    if (m_alphaToCoverage) {
        if (m.AntiAliasing & EAAM_ALPHA_TO_COVERAGE) {
            if (m_vendorId == d3d9vendor::NVIDIA)
                m_device->SetRenderState(D3DRS_ADAPTIVETESS_Y, kCoverageOnNVIDIA);
            else if (m_vendorId == d3d9vendor::ATI)
                m_device->SetRenderState(D3DRS_POINTSIZE, kCoverageOnATI);
        } else if (last.AntiAliasing & EAAM_ALPHA_TO_COVERAGE) {
            if (m_vendorId == d3d9vendor::NVIDIA)
                m_device->SetRenderState(D3DRS_ADAPTIVETESS_Y, 0);
            else if (m_vendorId == d3d9vendor::ATI)
                m_device->SetRenderState(D3DRS_POINTSIZE, kCoverageOffATI);
        }
    }
    // Multisample and line-smoothing states are set only when the back buffer was made with
    // multisampling. Either EAAM_SIMPLE or EAAM_QUALITY turns multisampling on.
    if (m_antiAlias > 0) {
        const u8 multisample = EAAM_SIMPLE | EAAM_QUALITY;
        if (m.AntiAliasing & multisample)
            m_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
        else if (last.AntiAliasing & multisample)
            m_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE);
        if (m.AntiAliasing & EAAM_LINE_SMOOTH)
            m_device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, TRUE);
        else if (last.AntiAliasing & EAAM_LINE_SMOOTH)
            m_device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, FALSE);
    }
}

// Shader services.

bool CD3D9Driver::setVertexShaderConstant(const c8* name, const f32* floats, s32 count) {
    // Named constants work only when the current renderer is a CD3D9FixedMaterialRenderer. For any
    // other renderer, or none, the call returns false.
    auto* renderer =
        dynamic_cast<CD3D9FixedMaterialRenderer*>(m_materialState.currentRenderer(*this));
    return renderer && renderer->setVariable(true, name, floats, count);
}

bool CD3D9Driver::setPixelShaderConstant(const c8* name, const f32* floats, s32 count) {
    auto* renderer =
        dynamic_cast<CD3D9FixedMaterialRenderer*>(m_materialState.currentRenderer(*this));
    return renderer && renderer->setVariable(false, name, floats, count);
}

s32 CD3D9Driver::addShaderMaterial(const c8* vertexProgram, const c8* pixelProgram,
                                   IShaderConstantSetCallBack*, s32, s32) {
    // Assembly programs are made with the shader compiler's assembler; the layer offers no
    // compiler, so no renderer comes of it.
    if (vertexProgram || pixelProgram) static_cast<void>(findShaderFunction("D3DXAssembleShader"));
    // The lookup's result is not used, and -1 comes back whether or not a program was given.
    return -1;
}

s32 CD3D9Driver::addHighLevelShaderMaterial(const c8* vertexProgram, const c8*, u32,
                                            const c8* pixelProgram, const c8*, u32,
                                            IShaderConstantSetCallBack*, s32, s32) {
    // High-level programs work the same way: the lookup happens only when a program text is given,
    // its result is dropped, and the call returns -1.
    if (vertexProgram || pixelProgram) static_cast<void>(findShaderFunction("D3DXCompileShader"));
    return -1;
}

}  // namespace oskel
