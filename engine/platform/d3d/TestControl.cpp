/*
 * Holds every setting of the test control in one lazily built static state and exposes it two
 * ways: the control functions that the device core queries, and the D3DTestControl methods that
 * tests use to set the state and read it back. CCall is the recording path. Each face method
 * builds one, which takes any forced result queued under its method name when constructed, gathers
 * arguments only while call recording is on, and appends an SRecordedCall when done runs or, for a
 * forced call, when it is destroyed. The living-object count and texture memory sit outside that
 * state, so reset leaves them untouched.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/CLogger.h"
#include "engine/platform/d3d/D3DCore.h"
#include "engine/platform/d3d/D3DTestControl.h"

namespace oskel::d3d {

namespace {

// Everything the control holds. The layer is used from the main thread only.
struct SControlState {
    // One FIFO queue of results per method name, filled by forceResult and drained one entry per
    // call by takeForcedResult.
    std::map<std::string, std::vector<HRESULT>> forced;
    std::set<DWORD> refusedFormats;
    std::set<uint32_t> refusedSamples;
    std::set<DWORD> refusedDepthMatches;
    // A mask of behavior flags built up with OR; a device whose behavior shares any bit with it is
    // refused.
    DWORD refusedBehavior = 0;
    std::function<void(D3DCAPS_COMMON&)> capsChange;
    DWORD vendorId = 0;
    // Display mode handed to the core through recordingDisplayMode; setRecordingDisplayMode
    // changes only its width and height.
    D3DDISPLAYMODE recordingMode{1024, 768, 60, D3DFMT_X8R8G8B8};
    // Unreadable and Failing both make rasterStatus fail; Scripted and Failing both make
    // adjustCaps report the scanline cap.
    enum class ERaster { Unreadable, Scripted, Failing } raster = ERaster::Unreadable;
    uint32_t rasterReadsLeft = 0;
    std::set<std::string> removedModules;
    std::set<std::pair<std::string, std::string>> removedEntries;
    bool recordingDevices = false;
    bool recordingCalls = false;
    std::vector<SRecordedCall> calls;
    std::vector<CCoreDevice*> devices;  // living, in order of creation
    bool haveGLCaps = false;
    D3DCAPS_COMMON glCaps{};
    // Returned by lastGLCaps even before any caps have been remembered, so callers get 4 until
    // rememberGLCaps runs.
    uint32_t glMaxSamples = 4;
    bool reuseTextureNames = false;
    std::vector<GLuint> freedTextureNames;  // the last deleted at the back
};

// A function-local static, so the state is built on first use, whichever caller comes first.
SControlState& state() {
    static SControlState s;
    return s;
}

// Kept outside SControlState so D3DTestControl::reset does not clear the count of living objects
// or the texture byte total.
uint32_t g_living = 0;
size_t g_textureMemory = 0;  // bytes of main memory in textures' levels

}  // namespace

// The bits are copied with memcpy instead of a pointer cast, which keeps the round trip through
// bitsFloat exact, NaN payloads included.
DWORD floatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(DWORD bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

CCoreObject::CCoreObject() { ++g_living; }
// Every face view in m_faces is released before the living count drops, so a face is never left
// behind by its core.
CCoreObject::~CCoreObject() {
    for (auto& f : m_faces) f.reset();
    --g_living;
}

uint32_t livingCoreObjects() { return g_living; }

// The static set remembers each distinct text, so the warning is logged only the first time that
// exact string is passed.
void logOnce(const std::string& text) {
    static std::set<std::string> logged;
    if (logged.insert(text).second) CLogger::instance().log(text.c_str(), LogWarning);
}

// ---------------------------------------------------------------------------------------------
// The control as the core sees it

namespace control {

// Example: after forceResult("Reset", E, 2), the next two Reset calls get E and the queue is then
// erased. An empty queue counts as nothing forced.
bool takeForcedResult(const char* method, HRESULT& result) {
    auto& forced = state().forced;
    if (forced.empty()) return false;
    auto found = forced.find(method);
    if (found == forced.end() || found->second.empty()) return false;
    result = found->second.front();
    found->second.erase(found->second.begin());
    if (found->second.empty()) forced.erase(found);
    return true;
}

bool formatRefused(D3DFORMAT format) { return state().refusedFormats.count(format) > 0; }
bool multiSampleRefused(uint32_t samples) { return state().refusedSamples.count(samples) > 0; }
bool depthStencilMatchRefused(D3DFORMAT format) {
    return state().refusedDepthMatches.count(format) > 0;
}
// True when the requested behavior shares any bit with the refused mask, not only when it matches
// it exactly.
bool vertexProcessingRefused(DWORD behavior) { return (behavior & state().refusedBehavior) != 0; }

// The scanline bit is added before the test's change runs, so a caps change set by a test can
// still clear it.
void adjustCaps(D3DCAPS_COMMON& caps) {
    if (state().raster != SControlState::ERaster::Unreadable) caps.Caps |= D3DCAPS_READ_SCANLINE;
    if (state().capsChange) state().capsChange(caps);
}

DWORD vendorId() { return state().vendorId; }
D3DDISPLAYMODE recordingDisplayMode() { return state().recordingMode; }

// Example: after scriptRasterStatus(2), the first two reads report no vertical blank and every
// read after that reports one, because the count stays at zero. Any state other than Scripted
// fails and leaves inVerticalBlank false.
HRESULT rasterStatus(bool& inVerticalBlank) {
    inVerticalBlank = false;
    SControlState& s = state();
    if (s.raster != SControlState::ERaster::Scripted) return D3DERR_INVALIDCALL;
    if (s.rasterReadsLeft > 0) {
        --s.rasterReadsLeft;
        return D3D_OK;
    }
    inVerticalBlank = true;
    return D3D_OK;
}

bool moduleRemoved(const char* module) { return state().removedModules.count(module) > 0; }
bool entryPointRemoved(const char* module, const char* entryPoint) {
    return state().removedEntries.count({module, entryPoint}) > 0;
}

bool recordingMode() { return state().recordingDevices; }
bool recordingCalls() { return state().recordingCalls; }

void deviceCreated(CCoreDevice* device) { state().devices.push_back(device); }
// A negative delta wraps when cast to size_t, so the unsigned sum still goes down by that many
// bytes.
void textureMemoryChanged(long long bytes) { g_textureMemory += static_cast<size_t>(bytes); }
// Erase-remove drops every entry for this device, which keeps the list in creation order.
void deviceDestroyed(CCoreDevice* device) {
    auto& devices = state().devices;
    devices.erase(std::remove(devices.begin(), devices.end(), device), devices.end());
}

void rememberGLCaps(const D3DCAPS_COMMON& caps, uint32_t maxSamples) {
    state().haveGLCaps = true;
    state().glCaps = caps;
    state().glMaxSamples = maxSamples;
}

// Names are kept only while reuse is on, and name 0 is never kept.
void textureNameFreed(GLuint name) {
    if (state().reuseTextureNames && name) state().freedTextureNames.push_back(name);
}

// Names come back newest first. Any name that glIsTexture reports as a texture is dropped, and 0
// means none is left.
GLuint takeFreedTextureName() {
    std::vector<GLuint>& freed = state().freedTextureNames;
    while (!freed.empty()) {
        const GLuint name = freed.back();
        freed.pop_back();
        // Not one OpenGL has given out again meanwhile.
        if (!glIsTexture(name)) return name;
    }
    return 0;
}

// maxSamples is written even when false is returned. caps is changed only when true is returned.
bool lastGLCaps(D3DCAPS_COMMON& caps, uint32_t& maxSamples) {
    maxSamples = state().glMaxSamples;
    if (!state().haveGLCaps) return false;
    caps = state().glCaps;
    return true;
}

}  // namespace control

// ---------------------------------------------------------------------------------------------
// Calls

CCall::CCall(const char* method, std::initializer_list<uint64_t> args)
    : m_recording(state().recordingCalls), m_method(method) {
    // The forced result is taken even when recording is off, so a queued result is used up by the
    // call whatever the recording setting.
    m_forced = control::takeForcedResult(method, m_result);
    if (m_recording) m_args.assign(args.begin(), args.end());
}

// A call that is neither forced nor finished is never recorded.
CCall::~CCall() {
    // A forced call is recorded with the result it was given.
    if (m_forced && !m_finished) done(m_result);
}

CCall& CCall::arg(uint64_t value) {
    if (m_recording) m_args.push_back(value);
    return *this;
}

// A null rectangle is stored as one 0. Otherwise a 1 is followed by the four edges.
CCall& CCall::rect(const RECT* r) {
    if (!m_recording) return *this;
    if (!r) {
        m_args.push_back(0);
        return *this;
    }
    m_args.push_back(1);
    // The edges are widened through int64_t, so -1 is stored as all ones in 64 bits instead of
    // 0xFFFFFFFF.
    m_args.push_back(static_cast<uint64_t>(static_cast<int64_t>(r->left)));
    m_args.push_back(static_cast<uint64_t>(static_cast<int64_t>(r->top)));
    m_args.push_back(static_cast<uint64_t>(static_cast<int64_t>(r->right)));
    m_args.push_back(static_cast<uint64_t>(static_cast<int64_t>(r->bottom)));
    return *this;
}

// A null array records nothing, not even an empty marker.
CCall& CCall::floats(const float* values, size_t count) {
    if (m_recording && values) m_floats.insert(m_floats.end(), values, values + count);
    return *this;
}

CCall& CCall::bytes(const void* data, size_t count) {
    if (m_recording && data) {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + count);
    }
    return *this;
}

// m_finished is set even when not recording, so the destructor never records a second time. The
// buffers are moved out, leaving them empty.
HRESULT CCall::done(HRESULT result) {
    m_finished = true;
    if (m_recording) {
        SRecordedCall call;
        call.name = m_method;
        call.args = std::move(m_args);
        call.floats = std::move(m_floats);
        call.bytes = std::move(m_bytes);
        call.result = result;
        state().calls.push_back(std::move(call));
    }
    return result;
}

// Example: args {0, 1} with floats 0.5 and no bytes gives "Name(0, 1; 0.5) = 0". With no args, the
// floats follow "(" without "; ", while a byte count always gets "; ".
std::string SRecordedCall::text() const {
    std::ostringstream out;
    out << name << "(";
    for (size_t i = 0; i < args.size(); ++i) out << (i ? ", " : "") << args[i];
    if (!floats.empty()) {
        out << (args.empty() ? "" : "; ");
        for (size_t i = 0; i < floats.size(); ++i) out << (i ? ", " : "") << floats[i];
    }
    if (!bytes.empty()) out << "; " << bytes.size() << " bytes";
    out << ") = " << result;
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// The control as tests see it

void D3DTestControl::reset() {
    // The living devices and the remembered GL caps are carried across the reset. This lets
    // loseDevices and readBackBuffer still reach devices made before it and keeps lastGLCaps
    // answering. Everything else returns to its default.
    SControlState& s = state();
    std::vector<CCoreDevice*> devices = s.devices;
    const bool haveGLCaps = s.haveGLCaps;
    const D3DCAPS_COMMON glCaps = s.glCaps;
    const uint32_t glMaxSamples = s.glMaxSamples;
    s = SControlState();
    s.devices = devices;
    s.haveGLCaps = haveGLCaps;
    s.glCaps = glCaps;
    s.glMaxSamples = glMaxSamples;
}

// Any name saved earlier is dropped on each toggle, so reuse starts from an empty list.
void D3DTestControl::reuseTextureNames(bool on) {
    state().reuseTextureNames = on;
    state().freedTextureNames.clear();
}

// Each living device is passed the same lostTests count, in order of creation.
void D3DTestControl::loseDevices(uint32_t lostTests) {
    for (CCoreDevice* device : state().devices) device->lose(lostTests);
}

// With times 0 an empty queue is still created, and takeForcedResult treats it as nothing forced.
void D3DTestControl::forceResult(const char* method, HRESULT result, uint32_t times) {
    auto& list = state().forced[method];
    for (uint32_t i = 0; i < times; ++i) list.push_back(result);
}

void D3DTestControl::refuseFormat(D3DFORMAT format) { state().refusedFormats.insert(format); }
void D3DTestControl::refuseMultiSample(uint32_t samples) { state().refusedSamples.insert(samples); }
void D3DTestControl::refuseDepthStencilMatch(D3DFORMAT format) {
    state().refusedDepthMatches.insert(format);
}
void D3DTestControl::refuseVertexProcessing(DWORD behaviorFlag) {
    state().refusedBehavior |= behaviorFlag;
}

void D3DTestControl::setCaps(std::function<void(D3DCAPS_COMMON&)> change) {
    state().capsChange = std::move(change);
}

void D3DTestControl::setVendorId(DWORD vendorId) { state().vendorId = vendorId; }

void D3DTestControl::setRecordingDisplayMode(UINT width, UINT height) {
    state().recordingMode.Width = width;
    state().recordingMode.Height = height;
}

void D3DTestControl::scriptRasterStatus(uint32_t readsBeforeBlank) {
    state().raster = SControlState::ERaster::Scripted;
    state().rasterReadsLeft = readsBeforeBlank;
}

void D3DTestControl::failRasterStatus() { state().raster = SControlState::ERaster::Failing; }

void D3DTestControl::removeModule(const char* module) { state().removedModules.insert(module); }
void D3DTestControl::removeEntryPoint(const char* module, const char* entryPoint) {
    state().removedEntries.insert({module, entryPoint});
}

// Only the newest living device is read. False when none is alive.
bool D3DTestControl::readBackBuffer(std::vector<uint32_t>& argb, uint32_t& width,
                                    uint32_t& height) {
    if (state().devices.empty()) return false;
    return state().devices.back()->readBackBuffer(argb, width, height);
}

uint32_t D3DTestControl::livingObjects() { return livingCoreObjects(); }

// Turning this on also turns call recording on, but turning it off leaves call recording as it
// was.
void D3DTestControl::setRecordingMode(bool on) {
    state().recordingDevices = on;
    if (on) state().recordingCalls = true;
}

bool D3DTestControl::recordingMode() { return state().recordingDevices; }

size_t D3DTestControl::textureMemoryBytes() { return g_textureMemory; }
void D3DTestControl::setRecording(bool on) { state().recordingCalls = on; }
const std::vector<SRecordedCall>& D3DTestControl::calls() { return state().calls; }

// Returns copies in recorded order, so clearing the calls later leaves the result intact.
std::vector<SRecordedCall> D3DTestControl::callsNamed(const char* method) {
    std::vector<SRecordedCall> found;
    for (const SRecordedCall& call : state().calls)
        if (call.name == method) found.push_back(call);
    return found;
}

void D3DTestControl::clearCalls() { state().calls.clear(); }

}  // namespace oskel::d3d
