#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/device/IDevice.h"
#include "engine/platform/CrashDumpWriter.h"
#include "engine/platform/FileSystemPosix.h"
#include "engine/platform/SingleInstanceGuard.h"
#include "game/app/GApplication.h"

namespace {

// Whether anything of the player's can be saved: there is a user data folder, and it can be
// written in.
bool canSavePlayerData() {
    using namespace oskel;
    const stringc folder =
        platform::getUserDataFolder(stringc(toUtf8(brasquel::GApplication::PublisherName).c_str()),
                                    stringc(toUtf8(brasquel::GApplication::TitleName).c_str()));
    return !folder.empty() && platform::systemFileSyscalls().canWriteFolder(folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace oskel;
    // The crash report's message box runs in a helper process of this program.
    const int helper = platform::CCrashDumpWriter::runMessageHelper("Brasquel", argc, argv);
    if (helper >= 0) return helper;

    static platform::CCrashDumpWriter crashWriter("Brasquel", true, false);
    platform::CSingleInstanceGuard guard("Brasquel Game Instance");
    if (guard.hasFailed()) {
        // Running unguarded could let two games write one profile file. Where nothing of the
        // player's can be saved (no data home, or one that cannot be written in) no two games can
        // meet in a file: the game plays on, and tells the player at the start that their
        // progress is not kept.
        if (canSavePlayerData()) {
            logError("Could not make sure the game runs only once");
            return 1;
        }
        logWarning("Runs without making sure it runs only once: nothing can be saved");
    } else if (guard.isAnotherInstance()) {
        return 0;  // the running game comes to the front
    }

    const int exitCode = brasquel::runGame(guard.hasFailed() ? nullptr : &guard, &crashWriter);
    // The device goes before the program's static objects do.
    releaseDevice();
    return exitCode;
}
