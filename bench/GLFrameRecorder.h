#pragma once

// The frame benchmark's recorder of the game's OpenGL work. The benchmark is linked with the
// drawing calls the drivers make (glDrawElements, glDrawArrays, glBegin and its vertices,
// glClear, glTexImage2D, glTexSubImage2D) and SDL_GL_SwapWindow wrapped by the linker: while no
// frame is recorded a wrapper only passes the call on (and the swap counts the presented
// frames); while frames are recorded, each call is also written down with the state it runs under.

#include <string>

namespace frame_record {

// The frames presented so far (both drivers present through SDL_GL_SwapWindow).
unsigned presentedFrames();

// The draws (glDrawElements, glDrawArrays, glBegin) of the frame presented last.
unsigned drawsOfLastFrame();

// Records the frames that start at the next presented frame, as many as asked; they are written
// to the path when the last of them is presented. Done once written; the outcome then.
void recordFrames(const std::string& path, unsigned count);
bool isRecordingDone();
bool hasRecordingSucceeded();

}  // namespace frame_record
