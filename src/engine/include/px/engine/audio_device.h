// Sound output. InstallAudio adds the audio system (sources, one-shots, master volume); the
// desktop back end then opens the SDL sound device, which pulls from our mixer on SDL's thread.
#pragma once

#include <string>

namespace px::engine {

class Engine;

// Adds the audio system to the engine, once; headless it keeps state and makes no sound.
void InstallAudio(Engine& engine);
// Opens the default sound device (installing the audio system if needed). With no device it
// logs one line saying so and returns false: the game goes on silent.
bool OpenAudioDevice(Engine& engine);
// Closes the device, if open; before SDL_Quit.
void CloseAudioDevice(Engine& engine);
// Writes what the mixer plays to a WAV file from now on (with a device: what it pulls; without:
// each frame's real time mixed here). False, with the reason in `error`, when the file cannot be
// written. A write that fails later (a full disk) ends the recording there, with a log line.
// Stopping finishes the file and returns why a write failed (empty when none did); the audio
// system's end stops it too.
bool StartAudioRecording(Engine& engine, const std::string& path, std::string* error);
std::string StopAudioRecording(Engine& engine);

}  // namespace px::engine
