// Writes the seed corpora of the game-log reader fuzz targets: one real East-only game as a
// current log and in both older layouts, a log without members, and a few cut or overstated
// files.
//   cmake --build build --target EngineMahjongLogCorpus
//   build/bin/EngineMahjongLogCorpus engine/client/fuzz/corpus
#include <cstdio>
#include <string>
#include <vector>

#include "MahjongLogOldGen.h"
#include "MahjongLogReaderVer3.h"
#include "MahjongLogTestUtil.h"
#include "MahjongLogWriter.h"

using namespace mjlogtest;

namespace {

// Cleared by any failed write, so the remaining seeds are still written but main exits with 1.
bool g_ok = true;

void Put(const std::string& path, const Bytes& bytes) {
    if (!WriteBytes(path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        g_ok = false;
    }
}

// n is clamped to the input size, so asking for more bytes than there are copies the whole input.
Bytes Cut(const Bytes& b, size_t n) {
    return Bytes(b.begin(), b.begin() + static_cast<long>(n < b.size() ? n : b.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    // One folder per layout reader.
    for (const char* sub : {"/MahjongLogVer1", "/MahjongLogVer2", "/MahjongLogVer3"})
        std::filesystem::create_directories(root + sub);

    CTempDir tmp;
    // Every other seed is derived from this game's log, so nothing is written when it does not
    // run.
    if (!PlayLoggedGame(5, 4, tmp.File("game.wlg"), tmp.Path(), {}, nullptr)) {
        std::fprintf(stderr, "the game did not run\n");
        return 1;
    }
    const Bytes game = ReadBytes(tmp.File("game.wlg"));
    CMahjongLogReaderVer3 log;
    // The log is parsed with the current reader; the older-layout files are built from this parsed
    // form.
    if (log.ReadMemory(game.data(), static_cast<int>(game.size())) == 0) {
        std::fprintf(stderr, "the game's log does not read\n");
        return 1;
    }

    Put(root + "/MahjongLogVer3/game", game);
    Put(root + "/MahjongLogVer3/game-cut", Cut(game, game.size() / 2));
    // A log with a header, walls and a spare section but no members or packets; if Write fails,
    // only this seed is skipped.
    CMahjongLogWriter w;
    w.BuildHeader("t", "r", ZELCMN_TIME{}, ZELCMN_TIME{}, 1, 2);
    const Bytes walls(136, 3);
    w.SetWalls(walls.data(), 136);
    w.SetSpare("spare", 5);
    if (w.Write(tmp.File("small.wlg").c_str()))
        Put(root + "/MahjongLogVer3/no-members", ReadBytes(tmp.File("small.wlg")));

    const Bytes l1 = OldFileOf(MJOLD_FORM_LAYOUT1, log);
    const Bytes l2 = OldFileOf(MJOLD_FORM_LAYOUT2, log);
    const Bytes s1 = OldFileOf(MJOLD_FORM_SHAPE1, log);
    Put(root + "/MahjongLogVer1/game", l1);
    // The cut files drop the wall section's size plus a few bytes (7 here, 3 for layout 2), so
    // they end well short of the full file.
    Put(root + "/MahjongLogVer1/game-cut", Cut(l1, l1.size() - log.GetWallsSize() - 7));
    Put(root + "/MahjongLogVer2/game", l2);
    Put(root + "/MahjongLogVer2/game-shape1", s1);
    Put(root + "/MahjongLogVer2/game-cut", Cut(l2, l2.size() - log.GetWallsSize() - 3));
    // Exits 0 only when every Put succeeded.
    return g_ok ? 0 : 1;
}
