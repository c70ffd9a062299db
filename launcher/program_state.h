#pragma once

// Program-wide state of the launcher, set when the launcher is constructed.
//
// The build's channel lives with the windows: start-up resolves it once, with its table row and
// its switches, and makes the launcher and the game window with it.
inline bool GameLaunched = false;   // becomes true once the game has taken over
inline bool LoadingPending = true;  // until the loading placeholder has been written

class TForm1;
class TForm2;
class TForm3;

// The three windows, filled in as start-up creates them; they live until the process ends.
inline TForm1* Form1 = nullptr;
inline TForm3* Form3 = nullptr;
inline TForm2* Form2 = nullptr;
