// The Direct3D 9 face: the interfaces of D3D9.h over the device core, each call recorded and
// open to forced results through the test control.

#include <cstdio>
#include <cstring>

#include "engine/platform/d3d/D3D9.h"
#include "engine/platform/d3d/D3DCore.h"
#include "engine/platform/d3d/FaceViews.h"

namespace oskel::d3d {

namespace {

// Declared ahead because CDevice9::GetDirect3D hands out a CDirect3D9, which is defined after
// CDevice9. That is why GetDirect3D is defined at the end of the namespace.
class CDirect3D9;
class CDevice9;
class CTexture9;
class CSurface9;

// The face object of a core object, made on first use.
template <class Face, class Core>
Face* face9Of(Core* core) {
    // Face9 selects which of the core's face views is looked up or made, so every D3D9 call on the
    // same core gets the same face object.
    return faceViewOf<Face, Face9>(core);
}

// The BOOL fields are tested against FALSE, so any nonzero value becomes true.
SPresentSetup setupOf(const D3DPRESENT_PARAMETERS& pp) {
    SPresentSetup s;
    s.width = pp.BackBufferWidth;
    s.height = pp.BackBufferHeight;
    s.backBufferFormat = pp.BackBufferFormat;
    s.backBufferCount = pp.BackBufferCount;
    s.samples = pp.MultiSampleType;
    s.sampleQuality = pp.MultiSampleQuality;
    s.swapEffect = pp.SwapEffect;
    s.window = pp.hDeviceWindow;
    s.windowed = pp.Windowed != FALSE;
    s.autoDepthStencil = pp.EnableAutoDepthStencil != FALSE;
    s.depthStencilFormat = pp.AutoDepthStencilFormat;
    s.flags = pp.Flags;
    s.refreshRate = pp.FullScreen_RefreshRateInHz;
    s.interval = pp.PresentationInterval;
    return s;
}

// Appends the fourteen present fields in a fixed order after the method's own arguments. A null pp
// adds nothing, so such a call records only its fixed arguments.
void presentArgs(CCall& call, const D3DPRESENT_PARAMETERS* pp) {
    if (!pp) return;
    call.arg(pp->BackBufferWidth)
        .arg(pp->BackBufferHeight)
        .arg(pp->BackBufferFormat)
        .arg(pp->BackBufferCount);
    call.arg(pp->MultiSampleType)
        .arg(pp->MultiSampleQuality)
        .arg(pp->SwapEffect)
        .ptr(pp->hDeviceWindow);
    // The BOOLs are cast to uint32_t before widening, so a negative BOOL is not sign-extended into
    // the recorded 64-bit value.
    call.arg(static_cast<uint32_t>(pp->Windowed))
        .arg(static_cast<uint32_t>(pp->EnableAutoDepthStencil));
    call.arg(pp->AutoDepthStencilFormat).arg(pp->Flags).arg(pp->FullScreen_RefreshRateInHz);
    call.arg(pp->PresentationInterval);
}

// ---------------------------------------------------------------------------------------------

// The interfaces the shared surface and texture views take.
struct SFace9Views {
    using Adapter = IDirect3D9;
    using Device = IDirect3DDevice9;
    using Surface = IDirect3DSurface9;
    using Caps = D3DCAPS9;
    using Texture = IDirect3DTexture9;
    using SurfaceDesc = D3DSURFACE_DESC;
    // kFace and describe are the per-face hooks the shared views read; describe reports
    // MultiSampleQuality as 0 for every surface in this face.
    static constexpr EFace kFace = Face9;
    static void describe(SurfaceDesc& desc, const CCoreSurface&) { desc.MultiSampleQuality = 0; }
};

class CSurface9 final : public TSurfaceView<SFace9Views> {
public:
    using TSurfaceView::TSurfaceView;
};

// The static_cast requires every surface passed in to be a CSurface9 made by this layer. A null
// surface maps to a null core, which is passed on as the core sees fit.
CCoreSurface* coreOf(IDirect3DSurface9* surface) {
    return surface ? static_cast<CSurface9*>(surface)->core() : nullptr;
}

// ---------------------------------------------------------------------------------------------

class CTexture9 final : public TTextureView<SFace9Views, CSurface9> {
public:
    using TTextureView::TTextureView;
};

// ---------------------------------------------------------------------------------------------

class CDevice9 final : public TDeviceView<SFace9Views, CTexture9, CSurface9> {
public:
    using TDeviceView::TDeviceView;

    HRESULT GetDirect3D(IDirect3D9** direct3D) override;

    // Only swap chain 0 is accepted. The core's mode is copied out even when its zero width turns
    // the result into D3DERR_NOTAVAILABLE.
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override {
        CCall call("GetDisplayMode", {swapChain});
        if (call.forced()) return call.result();
        if (!mode || swapChain != 0) return call.done(D3DERR_INVALIDCALL);
        *mode = m_core->displayMode();
        return call.done(mode->Width ? D3D_OK : D3DERR_NOTAVAILABLE);
    }

    // The parameters are recorded before the forced check, so a forced Reset is still logged with
    // them. They go to writeBack only when the core's reset succeeds.
    HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override {
        CCall call("Reset");
        presentArgs(call, pp);
        if (call.forced()) return call.result();
        if (!pp) return call.done(D3DERR_INVALIDCALL);
        SPresentSetup setup = setupOf(*pp);
        const HRESULT result = m_core->reset(setup);
        if (SUCCEEDED(result)) writeBack(setup, *pp);
        return call.done(result);
    }

    // The output is cleared before the forced check, so a forced result always leaves null behind.
    // Only the mono buffer 0 of swap chain 0 is served, and the core is referenced before its face
    // is returned to the caller.
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** backBuffer) override {
        CCall call("GetBackBuffer", {swapChain, index, type});
        if (backBuffer) *backBuffer = nullptr;
        if (call.forced()) return call.result();
        if (!backBuffer || swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO ||
            !m_core->backBuffer())
            return call.done(D3DERR_INVALIDCALL);
        m_core->backBuffer()->addRef();
        *backBuffer = face9Of<CSurface9>(m_core->backBuffer());
        return call.done(D3D_OK);
    }

    // A shared handle is rejected, and the face is handed out only when the core creates the
    // texture. On failure the output stays null.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override {
        CCall call("CreateTexture", {width, height, levels, usage, format, pool});
        if (texture) *texture = nullptr;
        if (call.forced()) return call.result();
        if (!texture || shared) return call.done(D3DERR_INVALIDCALL);
        CCoreTexture* core = nullptr;
        const HRESULT result =
            m_core->createTexture(width, height, levels, usage, format, pool, &core);
        if (SUCCEEDED(result)) *texture = face9Of<CTexture9>(core);
        return call.done(result);
    }

    // Follows the same order as CreateTexture: clear the output, take any forced result, reject a
    // shared handle, then wrap the new core in its face.
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override {
        CCall call("CreateOffscreenPlainSurface", {width, height, format, pool});
        if (surface) *surface = nullptr;
        if (call.forced()) return call.result();
        if (!surface || shared) return call.done(D3DERR_INVALIDCALL);
        CCoreSurface* core = nullptr;
        const HRESULT result =
            m_core->createOffscreenPlainSurface(width, height, format, pool, &core);
        if (SUCCEEDED(result)) *surface = face9Of<CSurface9>(core);
        return call.done(result);
    }

    // Passed straight to the core, which checks the index and target. A null target becomes a null
    // core.
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* target) override {
        CCall call("SetRenderTarget", {index, objectArg(target)});
        if (call.forced()) return call.result();
        return call.done(m_core->setRenderTarget(index, coreOf(target)));
    }

    // The index must be below the core's NumSimultaneousRTs cap. The surface is referenced before
    // its face is handed out, and D3DERR_NOTFOUND means no target is set.
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** target) override {
        CCall call("GetRenderTarget", {index});
        if (target) *target = nullptr;
        if (call.forced()) return call.result();
        if (!target || index >= m_core->caps().NumSimultaneousRTs)
            return call.done(D3DERR_INVALIDCALL);
        CCoreSurface* s = m_core->renderTarget();
        if (!s) return call.done(D3DERR_NOTFOUND);
        s->addRef();
        *target = face9Of<CSurface9>(s);
        return call.done(D3D_OK);
    }

    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override {
        CCall call("SetDepthStencilSurface", {objectArg(surface)});
        if (call.forced()) return call.result();
        return call.done(m_core->setDepthStencil(coreOf(surface)));
    }

    // Both surfaces are unwrapped to cores, and the core does all the checking.
    HRESULT GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* dest) override {
        CCall call("GetRenderTargetData", {objectArg(target), objectArg(dest)});
        if (call.forced()) return call.result();
        return call.done(m_core->getRenderTargetData(coreOf(target), coreOf(dest)));
    }

    // Only swap chain 0 is served here; the destination is checked by the core.
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* dest) override {
        CCall call("GetFrontBufferData", {swapChain, objectArg(dest)});
        if (call.forced()) return call.result();
        if (swapChain != 0) return call.done(D3DERR_INVALIDCALL);
        return call.done(m_core->getFrontBufferData(coreOf(dest)));
    }

    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        CCall call("SetTextureStageState", {stage, type, value});
        if (call.forced()) return call.result();
        // Sampling is set through the sampler states in this face.
        if (type > D3DTSS_RESULTARG) return call.done(D3DERR_INVALIDCALL);
        return call.done(m_core->setStageState(stage, type, value));
    }

    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                 DWORD* value) override {
        CCall call("GetTextureStageState", {stage, type});
        if (call.forced()) return call.result();
        // Uses the same bound as SetTextureStageState, so both calls accept the same types.
        if (type > D3DTSS_RESULTARG) return call.done(D3DERR_INVALIDCALL);
        return call.done(m_core->getStageState(stage, type, value));
    }

    // Sampler calls go to the core unchecked; the recorded arguments are the only work this face
    // adds.
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
        CCall call("SetSamplerState", {sampler, type, value});
        if (call.forced()) return call.result();
        return call.done(m_core->setSamplerState(sampler, type, value));
    }

    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override {
        CCall call("GetSamplerState", {sampler, type});
        if (call.forced()) return call.result();
        return call.done(m_core->getSamplerState(sampler, type, value));
    }

    // The rectangle is recorded as a presence flag plus four edges, before the forced check.
    HRESULT SetScissorRect(const RECT* rect) override {
        CCall call("SetScissorRect");
        call.rect(rect);
        if (call.forced()) return call.result();
        return call.done(m_core->setScissorRect(rect));
    }

    HRESULT GetScissorRect(RECT* rect) override {
        CCall call("GetScissorRect");
        if (call.forced()) return call.result();
        return call.done(m_core->getScissorRect(rect));
    }

    HRESULT SetFVF(DWORD fvf) override {
        CCall call("SetFVF", {fvf});
        if (call.forced()) return call.result();
        return call.done(m_core->setFVF(fvf));
    }

    // Fails only on a null pointer; the FVF itself comes straight from the core.
    HRESULT GetFVF(DWORD* fvf) override {
        CCall call("GetFVF");
        if (call.forced()) return call.result();
        if (!fvf) return call.done(D3DERR_INVALIDCALL);
        *fvf = m_core->fvf();
        return call.done(D3D_OK);
    }

    // Unless a result is forced, this fails every time. The warning text matches
    // CreatePixelShader's, so logOnce prints it once for both.
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override {
        CCall call("CreateVertexShader", {objectArg(function)});
        if (shader) *shader = nullptr;
        if (call.forced()) return call.result();
        logOnce("Direct3D layer: shader programs are not supported.");
        return call.done(D3DERR_INVALIDCALL);
    }

    // Null is the only shader accepted; any real shader is refused, since none can be created.
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override {
        CCall call("SetVertexShader", {objectArg(shader)});
        if (call.forced()) return call.result();
        return call.done(shader ? D3DERR_INVALIDCALL : D3D_OK);
    }

    // Four floats are recorded per constant, with count widened to size_t before multiplying. The
    // data is only checked for null, not stored.
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override {
        CCall call("SetVertexShaderConstantF", {start, count});
        call.floats(data, static_cast<size_t>(count) * 4);
        if (call.forced()) return call.result();
        return call.done(data ? D3D_OK : D3DERR_INVALIDCALL);
    }

    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override {
        CCall call("CreatePixelShader", {objectArg(function)});
        if (shader) *shader = nullptr;
        if (call.forced()) return call.result();
        logOnce("Direct3D layer: shader programs are not supported.");
        return call.done(D3DERR_INVALIDCALL);
    }

    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override {
        CCall call("SetPixelShader", {objectArg(shader)});
        if (call.forced()) return call.result();
        return call.done(shader ? D3DERR_INVALIDCALL : D3D_OK);
    }

    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override {
        CCall call("SetPixelShaderConstantF", {start, count});
        call.floats(data, static_cast<size_t>(count) * 4);
        if (call.forced()) return call.result();
        return call.done(data ? D3D_OK : D3DERR_INVALIDCALL);
    }
};

// ---------------------------------------------------------------------------------------------

class CDirect3D9 final : public TAdapterView<SFace9Views> {
public:
    using TAdapterView::TAdapterView;

    // Only the default adapter is served. The struct is zeroed first, and snprintf cuts each
    // string to its field's size while keeping the terminator. VendorId comes from the core, which
    // tests can set.
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* id) override {
        CCall call("GetAdapterIdentifier", {adapter, flags});
        if (call.forced()) return call.result();
        if (adapter != D3DADAPTER_DEFAULT || !id) return call.done(D3DERR_INVALIDCALL);
        *id = D3DADAPTER_IDENTIFIER9{};
        std::snprintf(id->Driver, sizeof id->Driver, "%s", "oskel-d3d-gl");
        std::snprintf(id->Description, sizeof id->Description, "%s", "Direct3D over OpenGL");
        std::snprintf(id->DeviceName, sizeof id->DeviceName, "%s", "DISPLAY1");
        id->DriverVersion.HighPart = (1 << 16) | 0;
        id->DriverVersion.LowPart = (0u << 16) | 1u;
        id->VendorId = m_core->vendorId();
        return call.done(D3D_OK);
    }

    // The quality count is zeroed before any exit, so forced and failing calls report zero levels.
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format,
                                       BOOL windowed, D3DMULTISAMPLE_TYPE samples,
                                       DWORD* qualityLevels) override {
        CCall call("CheckDeviceMultiSampleType",
                   {adapter, type, format, static_cast<uint32_t>(windowed), samples});
        if (qualityLevels) *qualityLevels = 0;
        if (call.forced()) return call.result();
        if (adapter != D3DADAPTER_DEFAULT) return call.done(D3DERR_INVALIDCALL);
        return call.done(m_core->checkMultiSample(type, format, samples, qualityLevels));
    }

    // The parameters are recorded before the forced check. On success they go to writeBack before
    // the device face is handed out, and on any failure the output stays null.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behavior,
                         D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** device) override {
        CCall call("CreateDevice", {adapter, type, objectArg(focusWindow), behavior});
        presentArgs(call, pp);
        if (device) *device = nullptr;
        if (call.forced()) return call.result();
        if (adapter != D3DADAPTER_DEFAULT || !pp || !device) return call.done(D3DERR_INVALIDCALL);
        SPresentSetup setup = setupOf(*pp);
        CCoreDevice* core = nullptr;
        const HRESULT result =
            CCoreDevice::create(m_core, type, focusWindow, behavior, setup, &core);
        if (SUCCEEDED(result)) {
            writeBack(setup, *pp);
            *device = face9Of<CDevice9>(core);
        }
        return call.done(result);
    }
};

// The adapter core is referenced before its face is handed out, so the caller owns one reference.
HRESULT CDevice9::GetDirect3D(IDirect3D9** direct3D) {
    CCall call("GetDirect3D");
    if (direct3D) *direct3D = nullptr;
    if (call.forced()) return call.result();
    if (!direct3D) return call.done(D3DERR_INVALIDCALL);
    m_core->adapter()->addRef();
    *direct3D = face9Of<CDirect3D9>(m_core->adapter());
    return call.done(D3D_OK);
}

}  // namespace

// A forced call returns null, and the CCall destructor records it with the forced result. A wrong
// SDK version is recorded as D3DERR_INVALIDCALL and also returns null.
IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    CCall call("Direct3DCreate9", {sdkVersion});
    if (call.forced() || sdkVersion != D3D_SDK_VERSION) {
        if (!call.forced()) call.done(D3DERR_INVALIDCALL);
        return nullptr;
    }
    // Created only after both checks pass, so a refused call allocates nothing.
    auto* core = new CCoreAdapter();
    call.done(D3D_OK);
    return face9Of<CDirect3D9>(core);
}

}  // namespace oskel::d3d
