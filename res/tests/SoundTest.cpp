#include "GuiEnvironment.h"
#include "SoundSynth.h"
#include "WbnRes.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <future>
#include <set>
#include <string>

namespace {

TEST(Voices, SevenDistinctNamesInUtf8) {
    std::set<std::string> names;
    for (int voice = 0; voice < 7; ++voice) {
        const std::string name = WbnResSoundName(voice);
        EXPECT_FALSE(name.empty()) << voice;
        // Japanese names, valid UTF-8: decoding and encoding again gives the same bytes.
        EXPECT_EQ(name, QString::fromUtf8(name.c_str()).toStdString()) << voice;
        EXPECT_GT(QString::fromUtf8(name.c_str()).size(), 0);
        names.insert(name);
    }
    EXPECT_EQ(7u, names.size());
    EXPECT_STREQ("機械音", WbnResSoundName(0));
    for (const int voice : {-1, 7, INT_MAX})
        EXPECT_STREQ("", WbnResSoundName(voice)) << voice;
}

TEST(Sounds, EverySoundInEveryVoiceHasSamples) {
    for (int sound = 0; sound <= 10; ++sound) {
        for (int voice = 0; voice < 7; ++voice) {
            const QByteArray pcm = CSoundSynth::Pcm(sound, voice);
            const int ms = CSoundSynth::DurationMs(pcm);
            EXPECT_GE(ms, 60) << sound << "/" << voice;
            EXPECT_LE(ms, 2500) << sound << "/" << voice;
            // Loud enough to hear and never clipped.
            const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
            int peak = 0;
            for (qsizetype i = 0; i < pcm.size() / 2; ++i)
                peak = std::max(peak, std::abs(int(samples[i])));
            EXPECT_GT(peak, 8000) << sound << "/" << voice;
            EXPECT_LT(peak, 32767) << sound << "/" << voice;
        }
    }
}

// The calls sound different in every voice and from each other; the table's own sounds are
// the same whoever plays them.
TEST(Sounds, CallsDependOnTheVoiceAndEffectsDoNot) {
    for (int sound = 0; sound <= 4; ++sound) {
        for (int voice = 1; voice < 7; ++voice)
            EXPECT_EQ(CSoundSynth::Pcm(sound, 0), CSoundSynth::Pcm(sound, voice));
    }
    std::set<QByteArray> calls;
    for (int sound = 5; sound <= 10; ++sound) {
        for (int voice = 0; voice < 7; ++voice)
            calls.insert(CSoundSynth::Pcm(sound, voice));
    }
    EXPECT_EQ(6u * 7u, calls.size());
}

TEST(Sounds, UnknownSoundsAndVoicesHaveNoSamples) {
    for (const int sound : {-1, 11, 100, INT_MIN})
        EXPECT_TRUE(CSoundSynth::Pcm(sound, 0).isEmpty()) << sound;
    for (const int voice : {-1, 7, INT_MAX})
        EXPECT_TRUE(CSoundSynth::Pcm(5, voice).isEmpty()) << voice;
}

// Playing returns: at once without an audio device (as on the test machines), after the sound
// with one. A generous limit only guards against a hang.
TEST(Playback, ReturnsWithAndWithoutWaiting) {
    auto playing = std::async(std::launch::async, [] {
        WbnResPlayWave(3, 0, false);
        WbnResPlayWave(9, 4, false);
        WbnResPlayWave(8, 6, true);
        WbnResPlayWave(11, 0, true);  // unknown sound: nothing to wait for
        WbnResPlayWave(5, 7, true);   // unknown voice
        WbnResPlayWave(-1, -1, false);
    });
    EXPECT_EQ(std::future_status::ready, playing.wait_for(std::chrono::seconds(60)));
}

TEST(Playback, ManyThreadsMayPlayAtOnce) {
    std::vector<std::future<void>> players;
    for (int i = 0; i < 4; ++i) {
        players.push_back(std::async(std::launch::async, [i] {
            for (int sound = 0; sound <= 10; ++sound)
                WbnResPlayWave(sound, (sound + i) % 7, sound % 3 == 0);
        }));
    }
    for (auto& player : players)
        EXPECT_EQ(std::future_status::ready, player.wait_for(std::chrono::seconds(120)));
}

}  // namespace
