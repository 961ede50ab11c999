#pragma once

#include <QByteArray>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class QThread;

// Plays PCM through Qt Multimedia on a worker thread of its own, so the caller never waits
// for the audio system; with wait set, the caller waits until the sound has ended. With no
// audio device, or no running Qt application, every sound ends at once without a sound. The
// worker stops when the application object is destroyed and starts again with the next one.
class CSoundPlayer {
public:
    static CSoundPlayer& Instance();

    // Plays the 16-bit mono PCM (at the synthesiser's rate) that make returns; make runs on the
    // worker too, so even making the samples never holds up the caller.
    void Play(std::function<QByteArray()> make, bool wait);

private:
    CSoundPlayer() = default;
    // Starts the worker when it is not running; null when there is no application.
    QObject* Worker();
    void Shutdown();
    static void ShutdownRoutine();
    struct SPlay;
    static void Start(QObject* worker, const QByteArray& pcm, const std::shared_ptr<SPlay>& play);
    void Finish(const std::shared_ptr<SPlay>& play);

    std::mutex m_lock;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
    // Completions of the sounds in play, so that shutting down can release their waiters.
    std::vector<std::shared_ptr<SPlay>> m_pending;
};
