#include "SoundSynth.h"

#include "ArtKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <numbers>
#include <vector>

namespace {

using Samples = std::vector<float>;

constexpr double kRate = CSoundSynth::kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Seven voices: the machine, then six speakers.
const std::array<const char*, CSoundSynth::kVoices> kVoiceNames = {"機械音",   "青年", "紳士",        "少年",
                                                                   "お姉さん", "少女", "おばあちゃん"};

struct SVoice {
    double pitch;    // fundamental in Hz
    double formant;  // vocal tract scale: larger for smaller speakers
    double speed;    // speaking rate
    double vibrato;  // relative depth of a slow wobble
    double breath;   // share of aspiration noise in the voiced source
};

const std::array<SVoice, CSoundSynth::kVoices> kVoices = {{
    {0, 1, 1, 0, 0},
    {128, 1.00, 1.00, 0.000, 0.05},
    {96, 0.94, 0.86, 0.004, 0.06},
    {238, 1.20, 1.15, 0.000, 0.05},
    {212, 1.15, 1.00, 0.006, 0.08},
    {298, 1.26, 1.18, 0.004, 0.06},
    {186, 1.07, 0.80, 0.035, 0.16},
}};

// A deterministic noise source, so every run makes the same samples.
class Noise {
public:
    explicit Noise(uint64_t seed) : m_state(seed) {}
    double Next() {
        m_state = CArtKit::Mix(m_state);
        return static_cast<double>(m_state >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    uint64_t m_state;
};

// A two-pole band-pass resonator with unit gain at its centre, whatever its frequency: the
// building block of the formants and of shaped noise.
class Resonator {
public:
    void Set(double frequency, double bandwidth) {
        const double r = std::exp(-std::numbers::pi * bandwidth / kRate);
        m_c = -r * r;
        m_b = 2 * r * std::cos(kTwoPi * frequency / kRate);
        m_gain = (1 - r * r) / 2;
    }
    double Step(double x) {
        const double y = m_gain * (x - m_x2) + m_b * m_y1 + m_c * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_gain = 1, m_b = 0, m_c = 0, m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

void Add(Samples& out, size_t at, const Samples& part, double gain = 1) {
    if (out.size() < at + part.size()) out.resize(at + part.size(), 0);
    for (size_t i = 0; i < part.size(); ++i)
        out[at + i] += static_cast<float>(part[i] * gain);
}

size_t At(double seconds) {
    return static_cast<size_t>(seconds * kRate);
}

// A struck bell: inharmonic partials that die away at their own rates.
Samples Bell(double frequency, double length, double gain = 1) {
    static constexpr std::array<double, 5> ratios = {1.0, 2.0, 2.76, 4.07, 5.4};
    static constexpr std::array<double, 5> levels = {1.0, 0.45, 0.28, 0.14, 0.1};
    static constexpr std::array<double, 5> decays = {1.6, 1.1, 0.7, 0.45, 0.3};
    Samples out(At(length));
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double attack = std::min(1.0, t / 0.004);
        double v = 0;
        for (size_t k = 0; k < ratios.size(); ++k) {
            v += levels[k] * std::exp(-t / decays[k] * 3) * std::sin(kTwoPi * frequency * ratios[k] * t);
        }
        out[n] = static_cast<float>(v * attack * gain);
    }
    return out;
}

// A soft electronic tone with a little warmth from its second and third harmonics.
Samples Tone(double frequency, double length, double gain = 1, double glideTo = 0) {
    Samples out(At(length));
    double phase = 0;
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double f = glideTo > 0 ? frequency + (glideTo - frequency) * t / length : frequency;
        phase += kTwoPi * f / kRate;
        const double envelope = std::min(1.0, t / 0.008) * std::min(1.0, (length - t) / 0.04);
        const double v = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        out[n] = static_cast<float>(v * envelope * gain * 0.8);
    }
    return out;
}

// A tile set down on the table: a sharp band-passed tick over a short low knock.
Samples Click(uint64_t seed, double gain = 1, double brightness = 1) {
    Samples out(At(0.12));
    Noise noise(seed);
    Resonator body;
    body.Set(2300 * brightness, 900);
    Resonator ring;
    ring.Set(1750 * brightness, 60);
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double tick = body.Step(noise.Next() * std::exp(-t / 0.005));
        const double ping = ring.Step(noise.Next() * std::exp(-t / 0.004));
        const double knock = std::sin(kTwoPi * 190 * t) * std::exp(-t / 0.009);
        out[n] = static_cast<float>((tick * 4 + ping * 6 + knock * 0.25) * gain);
    }
    return out;
}

// --- the speaking voices ------------------------------------------------------------------------

enum class EPhone { kVowel, kNasal, kStop, kFricative, kFlap, kSilence };

struct SPhone {
    EPhone kind;
    char vowel;     // a i u e o for vowels (and the vowel a consonant leads into)
    double length;  // seconds at speed 1
    double noiseFrequency = 0;
};

struct SFormants {
    double f1, f2, f3;
    double a2 = 0.5, a3 = 0.3;  // strength of the second and third formant against the first
};

SFormants VowelFormants(char vowel) {
    switch (vowel) {
        case 'a':
            return {760, 1220, 2550, 0.8, 0.35};
        case 'i':
            return {300, 2250, 2950, 0.55, 0.45};
        case 'u':
            return {340, 1350, 2350, 0.5, 0.2};
        case 'e':
            return {480, 1880, 2550, 0.65, 0.4};
        case 'o':
            return {470, 860, 2450, 0.7, 0.15};
        case 'n':
            return {260, 1100, 2300, 0.12, 0.05};  // the moraic nasal ン
        case 'm':
            return {250, 1000, 2200, 0.1, 0.05};
        case 'r':
            return {360, 1350, 2450, 0.4, 0.2};
        default:
            return {500, 1500, 2500, 0.5, 0.3};
    }
}

// The calls as phone strings: ポン, チー, カン, リーチ, ロン, ツモ.
std::vector<SPhone> Word(int sound) {
    switch (sound) {
        case 5:
            return {{EPhone::kSilence, 'o', 0.03},
                    {EPhone::kStop, 'o', 0.014, 900},
                    {EPhone::kVowel, 'o', 0.17},
                    {EPhone::kNasal, 'n', 0.17}};
        case 6:
            return {{EPhone::kFricative, 'i', 0.085, 3600}, {EPhone::kVowel, 'i', 0.34}};
        case 7:
            return {{EPhone::kSilence, 'a', 0.03},
                    {EPhone::kStop, 'a', 0.022, 1700},
                    {EPhone::kVowel, 'a', 0.17},
                    {EPhone::kNasal, 'n', 0.17}};
        case 8:
            return {{EPhone::kFlap, 'r', 0.035},
                    {EPhone::kVowel, 'i', 0.24},
                    {EPhone::kFricative, 'i', 0.075, 3600},
                    {EPhone::kVowel, 'i', 0.13}};
        case 9:
            return {{EPhone::kFlap, 'r', 0.035}, {EPhone::kVowel, 'o', 0.17}, {EPhone::kNasal, 'n', 0.2}};
        case 10:
            return {{EPhone::kFricative, 'u', 0.09, 5200},
                    {EPhone::kVowel, 'u', 0.09},
                    {EPhone::kNasal, 'm', 0.065},
                    {EPhone::kVowel, 'o', 0.22}};
        default:
            return {};
    }
}

// A source-filter voice: a glottal pulse train (with breath noise) through three parallel
// formant resonators that glide between the phones' targets; consonants are shaped noise.
Samples Speak(int sound, int voiceIndex) {
    const SVoice& voice = kVoices[static_cast<size_t>(voiceIndex)];
    std::vector<SPhone> phones = Word(sound);
    if (phones.empty()) return {};
    // The voice dies away at the end instead of stopping dead.
    phones.push_back({EPhone::kSilence, phones.back().vowel, 0.07});
    double total = 0;
    for (const SPhone& phone : phones)
        total += phone.length / voice.speed;
    Samples out(At(total) + 1);
    Noise noise(static_cast<uint64_t>(sound * 97 + voiceIndex));
    std::array<Resonator, 3> formants;
    Resonator hiss;
    SFormants current = VowelFormants(phones.front().vowel);
    double bandwidth1 = 90;
    double bandwidth2 = 120;
    double bandwidth3 = 170;
    double phase = 0;
    double previousFlow = 0;
    double amplitude = 0;
    size_t n = 0;
    double elapsed = 0;
    for (const SPhone& phone : phones) {
        const size_t count = At(phone.length / voice.speed);
        const SFormants target = VowelFormants(phone.vowel);
        if (phone.noiseFrequency > 0) hiss.Set(phone.noiseFrequency * std::sqrt(voice.formant), 1400);
        for (size_t i = 0; i < count && n < out.size(); ++i, ++n) {
            const double progress = static_cast<double>(i) / static_cast<double>(count);
            const double t = static_cast<double>(n) / kRate;
            // Formants glide towards the target, about ten milliseconds behind it.
            constexpr double glide = 0.003;
            current.f1 += (target.f1 - current.f1) * glide;
            current.f2 += (target.f2 - current.f2) * glide;
            current.f3 += (target.f3 - current.f3) * glide;
            current.a2 += (target.a2 - current.a2) * glide;
            current.a3 += (target.a3 - current.a3) * glide;
            const double scale = voice.formant;
            const bool nasal = phone.kind == EPhone::kNasal;
            bandwidth1 += ((nasal ? 120 : 90) - bandwidth1) * glide;
            bandwidth2 += ((nasal ? 400 : 120) - bandwidth2) * glide;
            bandwidth3 += ((nasal ? 500 : 170) - bandwidth3) * glide;
            formants[0].Set(current.f1 * scale, bandwidth1);
            formants[1].Set(current.f2 * scale, bandwidth2);
            formants[2].Set(current.f3 * scale, bandwidth3);

            // An exclaimed word: pitch rises a little, then falls towards the end.
            const double whole = (elapsed + progress * phone.length / voice.speed) / total;
            const double contour =
                1.12 + 0.1 * std::sin(std::numbers::pi * std::min(1.0, whole * 1.6)) - 0.32 * whole;
            const double wobble = 1 + voice.vibrato * std::sin(kTwoPi * 5.5 * t);
            const double pitch = voice.pitch * contour * wobble;
            phase += pitch / kRate;
            if (phase >= 1) phase -= 1;
            // Rosenberg glottal pulse; its slope is what the lips radiate.
            double flow = 0;
            if (phase < 0.42) {
                flow = 0.5 * (1 - std::cos(std::numbers::pi * phase / 0.42));
            } else if (phase < 0.58) {
                flow = std::cos(std::numbers::pi * (phase - 0.42) / 0.32);
            }
            const double pulse = (flow - previousFlow) * 14;
            previousFlow = flow;
            const double breath = noise.Next() * voice.breath * 0.6;

            double targetLevel = 0;
            double voiced = 0;
            double frication = 0;
            switch (phone.kind) {
                case EPhone::kVowel:
                    targetLevel = 1;
                    voiced = 1;
                    break;
                case EPhone::kNasal:
                    targetLevel = 0.55;
                    voiced = 1;
                    break;
                case EPhone::kFlap:
                    targetLevel = 0.5;
                    voiced = 1;
                    break;
                case EPhone::kStop:
                    frication = 1.6 * std::exp(-progress * 4);
                    break;
                case EPhone::kFricative:
                    frication = 0.9 * std::min(1.0, progress * 5) * std::min(1.0, (1 - progress) * 4 + 0.2);
                    break;
                case EPhone::kSilence:
                    voiced = 1;  // the level falls to nothing while the tract still rings
                    break;
            }
            amplitude += (targetLevel - amplitude) * 0.006;
            // Formants in parallel, alternate signs so no gap opens between neighbours.
            const double source = (pulse + breath) * voiced;
            double v = formants[0].Step(source) - current.a2 * formants[1].Step(source) +
                       current.a3 * formants[2].Step(source);
            v *= amplitude;
            if (frication > 0) v += hiss.Step(noise.Next()) * frication * 0.5;
            out[n] = static_cast<float>(v);
        }
        elapsed += phone.length / voice.speed;
    }
    return out;
}

// --- the machine voice and the table sounds -----------------------------------------------------

Samples Machine(int sound) {
    Samples out;
    switch (sound) {
        case 5:  // pon: one round note, twice
            Add(out, 0, Tone(784, 0.09));
            Add(out, At(0.12), Tone(784, 0.16));
            break;
        case 6:  // chi: three quick rising notes
            Add(out, 0, Tone(1047, 0.06));
            Add(out, At(0.07), Tone(1175, 0.06));
            Add(out, At(0.14), Tone(1319, 0.12));
            break;
        case 7:  // kan: low then high
            Add(out, 0, Tone(392, 0.12));
            Add(out, At(0.14), Tone(784, 0.2));
            break;
        case 8:  // riichi: a rising sweep and a held note
            Add(out, 0, Tone(440, 0.22, 0.9, 988));
            Add(out, At(0.24), Tone(988, 0.22));
            break;
        case 9:  // ron: a bright chord struck once
            for (const double f : {523.25, 659.25, 783.99, 1046.5})
                Add(out, 0, Bell(f, 0.9, 0.35));
            break;
        case 10:  // tsumo: a quick arpeggio ringing out
            for (int i = 0; i < 5; ++i) {
                static constexpr std::array<double, 5> notes = {523.25, 659.25, 783.99, 1046.5, 1318.5};
                Add(out, At(i * 0.06), Bell(notes[static_cast<size_t>(i)], 0.8, 0.35));
            }
            break;
        default:
            break;
    }
    return out;
}

Samples Effect(int sound) {
    Samples out;
    switch (sound) {
        case 0: {  // start: a rising arpeggio of bells over a held chord
            static constexpr std::array<double, 4> notes = {523.25, 659.25, 783.99, 1046.5};
            for (size_t i = 0; i < notes.size(); ++i)
                Add(out, At(0.13 * static_cast<double>(i)), Bell(notes[i], 1.2, 0.5));
            for (const double f : {523.25, 783.99, 1318.5})
                Add(out, At(0.55), Bell(f, 1.3, 0.3));
            break;
        }
        case 1:  // players entered: a door chime
            Add(out, 0, Bell(659.25, 0.9, 0.7));
            Add(out, At(0.36), Bell(523.25, 1.0, 0.7));
            break;
        case 2: {  // hand start: the tiles are mixed, then a short chime
            Noise timing(2);
            for (int i = 0; i < 12; ++i) {
                const double at = 0.035 * i + 0.015 * (timing.Next() + 1);
                Add(out, At(at),
                    Click(static_cast<uint64_t>(100 + i), 0.5, 0.8 + 0.3 * (timing.Next() + 1) / 2));
            }
            Add(out, At(0.5), Bell(783.99, 0.7, 0.4));
            Add(out, At(0.5), Bell(1174.7, 0.7, 0.25));
            break;
        }
        case 3:  // discard: one tile set down
            Add(out, 0, Click(3));
            break;
        case 4:  // a call is possible: a soft rising two-note alert
            Add(out, 0, Tone(880, 0.11, 0.7));
            Add(out, At(0.13), Tone(1318.5, 0.2, 0.7));
            break;
        default:
            break;
    }
    return out;
}

QByteArray ToPcm(Samples samples) {
    // Peaks reach about three quarters of full scale, unless the sound is dense (a held tone):
    // then its mean power sets the level, so beeps are not louder than voices.
    float peak = 0;
    double power = 0;
    for (const float v : samples) {
        peak = std::max(peak, std::abs(v));
        power += static_cast<double>(v) * v;
    }
    const double rms = samples.empty() ? 0 : std::sqrt(power / static_cast<double>(samples.size()));
    const float gain = peak > 0 ? static_cast<float>(std::min(0.78 / peak, 0.2 / rms)) : 0;
    QByteArray pcm(static_cast<qsizetype>(samples.size() * sizeof(int16_t)), '\0');
    auto* out = reinterpret_cast<int16_t*>(pcm.data());
    for (size_t i = 0; i < samples.size(); ++i) {
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i] * gain, -1.0f, 1.0f) * 32767));
    }
    return pcm;
}

QByteArray Make(int sound, int voice) {
    if (sound <= 4) return ToPcm(Effect(sound));
    return ToPcm(voice == 0 ? Machine(sound) : Speak(sound, voice));
}

}  // namespace

bool CSoundSynth::IsSound(int sound) {
    return sound >= 0 && sound < kSounds;
}

bool CSoundSynth::IsVoice(int voice) {
    return voice >= 0 && voice < kVoices;
}

QByteArray CSoundSynth::Pcm(int sound, int voice) {
    if (!IsSound(sound) || !IsVoice(voice)) return {};
    // The table sounds are the same in every voice and are kept once.
    const int key = sound <= 4 ? sound * kVoices : sound * kVoices + voice;
    static std::mutex lock;
    static std::map<int, QByteArray> made;
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto found = made.find(key);
        if (found != made.end()) return found->second;
    }
    QByteArray pcm = Make(sound, voice);
    std::lock_guard<std::mutex> guard(lock);
    return made.emplace(key, std::move(pcm)).first->second;
}

const char* CSoundSynth::VoiceName(int voice) {
    return IsVoice(voice) ? kVoiceNames[static_cast<size_t>(voice)] : "";
}

int CSoundSynth::DurationMs(const QByteArray& pcm) {
    return static_cast<int>(static_cast<qint64>(pcm.size()) / 2 * 1000 / kSampleRate);
}
