#pragma once

#include <string>

// The per-user data directory of the program: $WBN_HOME when set, else the XDG data location
// ($XDG_DATA_HOME, else ~/.local/share) followed by "Ombrix/Wbn3". The desktop program uses
// the same rule, so the engine and the windows agree on where faces and logs live.
std::string WbnEngineGetDataDir();
// The folder of the face pictures: the data directory followed by "/BMP". Worked out on first
// use and kept for later calls, like the program's other fixed paths.
const char* WbnEngineGetFaceDir();
// The file name of standard face picture faceNo inside the face folder: "FACE%03d.bmp" (the
// same names the resource library uses, without linking it). Numbers outside 0-999 are written
// as they are.
std::string WbnEngineFaceFileName(int faceNo);
