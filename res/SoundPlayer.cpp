/*
 * Plays synthesiser PCM on one worker thread, started on first use and stopped when the
 * application ends. Play queues a call on the worker that runs the caller's make function there,
 * opens a sink on the default output and ends the sound on idle, on error or by a timer. Each
 * sound carries an SPlay whose promise a waiting caller blocks on; m_pending, under m_lock, holds
 * the plays not yet finished so Shutdown can release their callers.
 */
#include "SoundPlayer.h"

#include "SoundSynth.h"

#include <CmnDebug.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>

// Done can be reached from Finish and again from Shutdown; call_once keeps set_value to one call,
// since a second would throw. ended lets only the first of the state handler, the timer and the
// start check end the sound.
struct CSoundPlayer::SPlay {
    std::promise<void> promise;
    std::once_flag once;
    std::atomic<bool> ended{false};
    void Done() {
        std::call_once(once, [this] { promise.set_value(); });
    }
};

namespace {

QAudioFormat SynthFormat() {
    QAudioFormat format;
    format.setSampleRate(CSoundSynth::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// The synthesiser's samples in a device's own format, for devices that cannot take 16-bit
// mono at our rate: resampled linearly and copied to every channel.
QByteArray Convert(const QByteArray& pcm, const QAudioFormat& format) {
    const int channels = format.channelCount();
    const int bytes = format.bytesPerSample();
    if (channels < 1 || bytes < 1 || format.sampleRate() < 1) return {};
    const auto* in = reinterpret_cast<const int16_t*>(pcm.constData());
    const qsizetype inCount = pcm.size() / 2;
    // step is how far in source samples one output frame advances. Example: a device at twice the
    // synthesiser's rate gives step 0.5, twice as many frames, and frame 3 at pos 1.5 takes half
    // of samples 1 and 2.
    const double step = static_cast<double>(CSoundSynth::kSampleRate) / format.sampleRate();
    const auto outCount = static_cast<qsizetype>(static_cast<double>(inCount) / step);
    QByteArray out(outCount * channels * bytes, '\0');
    char* at = out.data();
    for (qsizetype i = 0; i < outCount; ++i) {
        const double pos = static_cast<double>(i) * step;
        const auto left = static_cast<qsizetype>(pos);
        const qsizetype right = std::min(left + 1, inCount - 1);
        const double frac = pos - static_cast<double>(left);
        const double v = (in[left] * (1 - frac) + in[right] * frac) / 32768.0;
        for (int c = 0; c < channels; ++c) {
            switch (format.sampleFormat()) {
                case QAudioFormat::UInt8: {
                    const auto s = static_cast<uint8_t>(std::lround(v * 127 + 128));
                    std::memcpy(at, &s, 1);
                    break;
                }
                case QAudioFormat::Int16: {
                    const auto s = static_cast<int16_t>(std::lround(v * 32767));
                    std::memcpy(at, &s, 2);
                    break;
                }
                case QAudioFormat::Int32: {
                    const auto s = static_cast<int32_t>(std::lround(v * 2147483647.0));
                    std::memcpy(at, &s, 4);
                    break;
                }
                case QAudioFormat::Float: {
                    const auto s = static_cast<float>(v);
                    std::memcpy(at, &s, 4);
                    break;
                }
                default:
                    // A sample format not handled here gives an empty array, which Start treats as
                    // no usable format.
                    return {};
            }
            at += bytes;
        }
    }
    return out;
}

// How long a waiting caller waits at most. Sounds last a few seconds at most and each ends by
// its own timer, so this only guards against an audio system that never answers.
constexpr std::chrono::seconds kWaitLimit(30);

}  // namespace

CSoundPlayer& CSoundPlayer::Instance() {
    // Never destroyed: the worker is stopped with the application, and a player destroyed
    // during static destruction could meet a thread that is still running.
    static auto* player = new CSoundPlayer;
    return *player;
}

void CSoundPlayer::Play(std::function<QByteArray()> make, bool wait) {
    if (!make) return;
    auto play = std::make_shared<SPlay>();
    std::future<void> done = play->promise.get_future();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Worker runs under m_lock and the play joins m_pending under the same lock, so a Shutdown
        // that takes the list finds every play queued before it.
        QObject* worker = Worker();
        if (!worker) return;
        m_pending.push_back(play);
        // make runs on the worker thread, so slow synthesis does not hold up a caller that did not
        // ask to wait.
        QMetaObject::invokeMethod(
            worker, [worker, make = std::move(make), play] { Start(worker, make(), play); },
            Qt::QueuedConnection);
    }
    // The wait ends when Finish or Shutdown sets the promise, or after kWaitLimit.
    if (wait) done.wait_for(kWaitLimit);
}

QObject* CSoundPlayer::Worker() {
    if (m_thread) return m_worker;
    // No new worker while the application goes down: nothing would stop it again.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) return nullptr;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("WbnResSound"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    // The worker and the sinks it owns end in their own thread.
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    // The post routine runs when the application object is destroyed and stops the thread.
    qAddPostRoutine(&CSoundPlayer::ShutdownRoutine);
    return m_worker;
}

void CSoundPlayer::Start(QObject* worker, const QByteArray& pcm, const std::shared_ptr<SPlay>& play) {
    CSoundPlayer& self = Instance();
    // An empty sample block is treated like a missing device, so the play ends at once.
    const QAudioDevice device = pcm.isEmpty() ? QAudioDevice() : QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        self.Finish(play);
        return;
    }
    QAudioFormat format = SynthFormat();
    QByteArray data = pcm;
    if (!device.isFormatSupported(format)) {
        format = device.preferredFormat();
        data = Convert(pcm, format);
        if (data.isEmpty()) {
            CmnDebugPrint(" WbnRes: the audio device takes no format we can write\n");
            self.Finish(play);
            return;
        }
    }
    auto* sink = new QAudioSink(device, format, worker);
    // The buffer is a child of the sink, so deleting the sink frees it too.
    auto* buffer = new QBuffer(sink);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    const auto end = [sink, play] {
        // exchange returns the previous value, so whichever path calls end second returns here.
        if (play->ended.exchange(true)) return;
        sink->stop();
        sink->deleteLater();
        Instance().Finish(play);
    };
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink, end](QAudio::State state) {
        if (state == QAudio::IdleState || (state == QAudio::StoppedState && sink->error() != QAudio::NoError))
            end();
    });
    // However the audio system behaves, the sound ends a little after its length.
    QTimer::singleShot(CSoundSynth::DurationMs(pcm) + 2000, sink, end);
    sink->start(buffer);
    if (sink->error() != QAudio::NoError) end();
}

void CSoundPlayer::Finish(const std::shared_ptr<SPlay>& play) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), play), m_pending.end());
    }
    play->Done();
}

void CSoundPlayer::Shutdown() {
    QThread* thread = nullptr;
    std::vector<std::shared_ptr<SPlay>> pending;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        thread = m_thread;
        m_thread = nullptr;
        m_worker = nullptr;
        pending.swap(m_pending);
    }
    // The thread is stopped outside m_lock: the worker's Finish takes that lock, so waiting for
    // the thread while holding it could hang. The finished connection hands the worker to
    // deleteLater.
    if (thread) {
        thread->quit();
        thread->wait();
        delete thread;
    }
    // Plays that never reached an end are released so their callers stop waiting; Done ignores
    // those already released.
    for (const auto& play : pending)
        play->Done();
}

void CSoundPlayer::ShutdownRoutine() {
    Instance().Shutdown();
}
