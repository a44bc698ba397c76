/*
 * Looks up the shader compiler's functions by name in one library and remembers each answer, so a
 * missing function is logged only the first time it is asked for. prepareShaderPrograms checks for
 * the assembler only when the device reports both vertex and pixel shader version 1.1 or higher.
 * forgetShaderFunctionReports empties the remembered answers, so the next lookup loads and logs
 * again.
 */
#include "engine/video/d3d9/CD3D9MaterialRenderers.h"

#include <map>
#include <string>

#include "engine/core/CLogger.h"

namespace oskel {

using namespace d3d;

namespace {

// The shader compiler's library: the one name tried.
constexpr const char* kShaderLibrary = "d3dx9_30.dll";

// The map is built on the first call and shared by every lookup until it is forgotten.
std::map<std::string, bool>& shaderFunctionReports() {
    static std::map<std::string, bool> reports;
    return reports;
}

}  // namespace

bool findShaderFunction(const char* function) {
    auto& reports = shaderFunctionReports();
    auto known = reports.find(function);
    // A remembered answer is given back without loading the library or logging again.
    if (known != reports.end()) return known->second;
    HMODULE library = LoadLibraryA(kShaderLibrary);
    const bool found = library && GetProcAddress(library, function);
    if (!found) {
        const std::string text = std::string("Could not load shader function ") + function +
                                 " from dll, shaders disabled";
        CLogger::instance().logHint(text.c_str(), kShaderLibrary, LogError);
    }
    // Found and missing answers are both remembered.
    reports[function] = found;
    return found;
}

void forgetShaderFunctionReports() { shaderFunctionReports().clear(); }

void CD3D9Traits::prepareShaderPrograms(CD3D9Driver* driver) {
    const D3DCAPS9& caps = driver->getCaps();
    if (caps.VertexShaderVersion >= D3DVS_VERSION(1, 1) &&
        caps.PixelShaderVersion >= D3DPS_VERSION(1, 1))
        findShaderFunction("D3DXAssembleShader");
}

}  // namespace oskel
