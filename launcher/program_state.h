#pragma once

#include <cstdint>

// Program-wide state of the launcher, set when the launcher is constructed.
//
// The channel's truth is the core::BuildChannel that start-up resolves once from the build's
// number, with its table row and its switches. `ChannelId` is the launcher's copy of the number,
// written by its constructor; the game window is made with the build's channel itself. Nothing
// works a switch out from the copy.
inline std::int32_t ChannelId = 0;  // the build's channel number; never changes afterwards
inline bool GameLaunched = false;   // becomes true once the game has taken over
inline bool LoadingPending = true;  // until the loading placeholder has been written

class TForm1;
class TForm2;
class TForm3;

// The three windows, filled in as start-up creates them; they live until the process ends.
inline TForm1* Form1 = nullptr;
inline TForm3* Form3 = nullptr;
inline TForm2* Form2 = nullptr;
