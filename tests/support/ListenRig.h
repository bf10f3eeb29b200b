#pragma once

#include "FakePacingTimer.h"
#include "FakeSoundOutput.h"
#include "FakeSoundRecorder.h"
#include "FakeSteadyClock.h"
#include "ToneRecogniser.h"
#include "listening/AnswerListener.h"
#include "protocol/DigitLists.h"
#include "protocol/ItemSet.h"
#include "recordsheet/RecordSheet.h"
#include "resources/ResourceBytes.h"
#include "session/TestSession.h"
#include "sound/WaveImage.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>

// The practice given on fake timers, its digits going nowhere, and the microphone a recording
// made beforehand of the tone voice (and, where asked, of the digits through a room). Time
// runs from the timers' origin, where the recording starts; digit n is heard at
// (n + 1) intervals + kHeardAfter.
struct ListenRig {
    static constexpr int kRate = 44100;
    static constexpr auto kHeardAfter = std::chrono::milliseconds(250);

    FakeSoundOutput output, replay;
    FakeSteadyClock clock;
    TestSession session{output, [](QObject* parent) { return new FakePacingTimer(parent); }};
    FakePacingTimer& timer = static_cast<FakePacingTimer&>(session.introductionTimer());
    RecordSheet sheet{clock};
    FakeSoundRecorder* recorder = nullptr;
    ToneRecogniser* recogniser = nullptr;
    QString recogniserProblem;
    std::vector<float> microphone = std::vector<float>(std::size_t(40 * kRate), 0.0f);
    AnswerListener listener{sheet, clock, replay,
                            [this] {
                                auto made = std::make_unique<FakeSoundRecorder>();
                                made->available = microphoneOpens;
                                recorder = made.get();
                                return std::unique_ptr<SoundRecorder>(std::move(made));
                            },
                            [this](QString& problem) -> std::unique_ptr<AnswerRecogniser> {
                                problem = recogniserProblem;
                                if (!problem.isEmpty())
                                    return nullptr;
                                auto made = std::make_unique<ToneRecogniser>();
                                recogniser = made.get();
                                return made;
                            },
                            false};

    ListenRig()
    {
        // A microphone's own hiss, 60 dB under full scale.
        std::uint32_t noise = 7;
        for (float& sample : microphone) {
            noise = noise * 1664525 + 1013904223;
            sample = float((double(noise >> 8) / (1 << 24) - 0.5) * 0.002);
        }
        clock.at = SteadyTime{};
        output.heardAfter = kHeardAfter;
        output.available = false;
        sheet.follow(session);
        session.engine().choosePractice();
    }
    SteadyTime heard(int digit) const { return SteadyTime(std::chrono::milliseconds(timer.interval() * (digit + 1))) + kHeardAfter; }
    static long long frameOf(SteadyTime time) { return std::llround(std::chrono::duration<double>(time.time_since_epoch()).count() * kRate); }
    // A tone of the sum `sum` from `onset`, `ms` long, with 5 ms ramps.
    void say(int sum, SteadyTime onset, int ms = 400, double level = 0.3)
    {
        const long long from = frameOf(onset), n = ms * kRate / 1000, ramp = 5 * kRate / 1000;
        for (long long i = 0; i < n; ++i) {
            const double gain = std::min({1.0, double(i) / ramp, double(n - i) / ramp});
            microphone[std::size_t(from + i)] += float(level * gain * std::sin(2 * M_PI * ToneRecogniser::frequencyOf(sum) * i / kRate));
        }
    }
    void cough(SteadyTime onset)
    {
        std::uint32_t noise = 1;
        for (long long i = 0; i < 200 * kRate / 1000; ++i) {
            noise = noise * 1664525 + 1013904223;
            microphone[std::size_t(frameOf(onset) + i)] += float((double(noise >> 8) / (1 << 24) - 0.5) * 0.5);
        }
    }
    // The digits as they leave the speakers, 15 ms later through the room, at half their level,
    // with a reflection 30 ms after that.
    void digitsThroughARoom()
    {
        const std::span<const int> digits = digitsOf(ItemSet::Practice);
        for (std::size_t n = 0; n < digits.size(); ++n) {
            const QByteArray bytes = resourceBytes(QStringLiteral("WAVE"), digits[n]);
            WaveImage image;
            QVERIFY(WaveImage::parse(bytes.constData(), std::size_t(bytes.size()), image));
            const long long at = frameOf(heard(int(n)) + std::chrono::milliseconds(15));
            for (std::size_t f = 0; f < image.frames; ++f) {
                const float sample = float(image.samples[f * std::size_t(image.channels)]) / 32768.0f;
                microphone[std::size_t(at) + f] += 0.5f * sample;
                microphone[std::size_t(at) + f + 30 * kRate / 1000] += 0.15f * sample;
            }
        }
    }
    // The practice given and heard until `until`, 50 ms at a time (heard alone, where not `run`).
    void give(SteadyTime until, bool run = true)
    {
        // The recorder gives what the microphone heard from its start on.
        const std::size_t from = std::size_t(frameOf(recorderStarted));
        QByteArray& sound = recorder->recording.sound;
        sound.resize(qsizetype(microphone.size() - from) * 4);
        auto* samples = reinterpret_cast<std::int16_t*>(sound.data());
        for (std::size_t i = from; i < microphone.size(); ++i)
            samples[2 * (i - from)] = samples[2 * (i - from) + 1] = std::int16_t(std::clamp(microphone[i], -1.0f, 1.0f) * 32767);
        if (run)
            session.engine().startOrPause();
        for (; clock.at < until; clock.at += std::chrono::milliseconds(50)) {
            while (session.engine().isRunning() && timer.dueTime() + std::chrono::milliseconds(timer.interval()) <= clock.at)
                timer.tick();
            if (recorder->running)
                recorder->heardFrames = std::max(0LL, frameOf(clock.at - arrivesAfter) - frameOf(recorderStarted));
            listener.poll();
        }
    }
    const SheetAdministration& given() const { return sheet.administrations().back(); }
    SteadyTime recorderStarted{};
    // How long after its capture the sound reaches the program, unknown to it: a server that
    // buffers its capture and tells nothing of it.
    std::chrono::milliseconds arrivesAfter{0};
    bool microphoneOpens = true;
};
