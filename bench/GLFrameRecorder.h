#pragma once

// The frame benchmark's recorder of the game's OpenGL work. The benchmark is linked with the
// drawing calls the drivers make (glDrawElements, glDrawArrays, glBegin and its vertices,
// glClear, glTexImage2D, glTexSubImage2D) and SDL_GL_SwapWindow wrapped by the linker: while no
// frame is recorded a wrapper only passes the call on (and the swap counts the presented
// frames); while one is, each call is also written down with the state it runs under.

#include <string>

namespace frame_record {

// The frames presented so far (both drivers present through SDL_GL_SwapWindow).
unsigned presentedFrames();

// Records the frame that starts at the next presented frame; it is written to the path when
// that frame is presented. True once written; the outcome when it is done.
void recordNextFrame(const std::string& path);
bool isRecordingDone();
bool hasRecordingSucceeded();

}  // namespace frame_record
