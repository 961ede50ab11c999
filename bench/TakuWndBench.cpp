// A full repaint of the table into an image, for each style, over a real mid-game state.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <memory>

#include "../app/tests/TakuTestGame.h"
#include "TakuWnd_Flat.h"
#include "TakuWnd_Solid.h"

namespace {

QApplication* Application() {
    static int argc = 1;
    static char name[] = "TakuWndBench";
    static char* argv[] = {name, nullptr};
    // The application is created once and kept for every run; the offscreen platform is set before
    // it is constructed, so no display is needed.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return app;
}

void RepaintTable(benchmark::State& state) {
    Application();
    std::unique_ptr<CTakuWnd> view;
    // range(0) picks the style: 2 is the solid view, 0 the flat view with false and 1 the flat
    // view with true.
    if (state.range(0) == 2)
        view = std::make_unique<CTakuWnd_Solid>();
    else
        view = std::make_unique<CTakuWnd_Flat>(state.range(0) == 1);
    view->Create(nullptr, CTakuWnd::MODE_SOLO);
    view->SetSoundPlayer([](int, int) {});
    view->SetNow(1000);
    CTakuTestGame game(77, 1);
    view->SetGame(&game.Client());
    int discards = 0;
    // Game states are fed to the view until the 40th discard notification, giving a mid-game
    // table.
    game.FeedUntil([&](int code) { return code == CMahjongClient::NOTIFY_SUTE && ++discards >= 40; },
                   [&](int s, int code, uint32_t seq) { view->OnGameState(s, code, seq); });
    QImage image;
    // One render before the loop keeps any first-render work out of the timing.
    view->RenderTo(image);
    for (auto _ : state) {
        view->RenderTo(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

}  // namespace

BENCHMARK(RepaintTable)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"style"})->Unit(benchmark::kMicrosecond);
