#pragma once

#include <QByteArray>

// The sounds, synthesised: chimes and tile clicks for the table's events, and the calls (pon,
// chi, kan, riichi, ron, tsumo) as beeps in the machine voice and as short spoken syllables,
// made by a small formant synthesiser, in six character voices. Output is 16-bit signed mono
// PCM at kSampleRate, made once per sound and voice.
class CSoundSynth {
public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kSounds = 11;
    static constexpr int kVoices = 7;

    static bool IsSound(int sound);
    static bool IsVoice(int voice);
    // The samples of a sound in a voice; empty for an unknown sound or voice.
    static QByteArray Pcm(int sound, int voice);
    // The voice's display name in UTF-8; "" for an unknown voice.
    static const char* VoiceName(int voice);
    // Length of PCM in milliseconds.
    static int DurationMs(const QByteArray& pcm);
};
