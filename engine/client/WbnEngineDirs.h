#pragma once

#include <string>

// The per-user data directory of the program: $WBN_HOME when set, else the XDG data location
// ($XDG_DATA_HOME, else ~/.local/share) followed by "Ombrix/Wbn3". The desktop program uses
// the same rule, so the engine and the windows agree on where faces and logs live.
std::string WbnEngineGetDataDir();
// The folder of the face pictures: the data directory followed by "/BMP". Worked out on first
// use and kept for later calls, like the program's other fixed paths.
const char* WbnEngineGetFaceDir();
