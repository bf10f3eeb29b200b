#include "ListenRig.h"
#include "resources/ResourceBytes.h"
#include "sound/WaveImage.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace std::chrono_literals;

class tst_AnswerListener : public QObject {
    Q_OBJECT

private slots:
    // The practice's ten answers spoken as planned: right, wrong, nothing, a cough, a
    // self-correction, a late one within the next digit's grace, a quiet one. Each is decided
    // as planned, with its latency within 10 ms; the recordings stay for hearing
    // again and saving, and go with a new examinee.
    void aPlannedPracticeIsHeardItemByItem()
    {
        ListenRig rig;
        rig.listener.setOn(true);
        QVERIFY(rig.recorder && rig.recorder->running);
        QCOMPARE(rig.recorder->source, SoundRecorder::Source::Microphone);
        const std::vector<int> sums = SheetAdministration(ItemSet::Practice, 0).sums;
        const auto after = [&](int item, std::chrono::milliseconds latency) { return rig.heard(item + 1) + latency; };
        rig.say(sums[0], after(0, 800ms));
        rig.say(sums[1] + 1, after(1, 600ms));
        rig.cough(after(3, 700ms));
        rig.say(sums[4] + 2, after(4, 700ms), 250);
        rig.say(sums[4], after(4, 1050ms), 300);
        rig.say(sums[5], rig.heard(7) + 100ms, 200);  // late: in the grace after the next digit
        rig.say(sums[6], after(6, 1000ms));
        rig.say(sums[7], after(7, 900ms), 400, 0.02);  // 34 dB under full scale
        rig.say(sums[9], after(9, 700ms));
        rig.give(rig.heard(11) + 3s);

        const SheetAdministration& given = rig.given();
        struct Planned {
            std::optional<int> heard;
            double latency;  // ms; 0: none
            const char* flags;
        };
        const Planned plan[] = {{sums[0], 800, ""}, {sums[1] + 1, 600, ""}, {std::nullopt, 0, ""},
                                {std::nullopt, 0, "something said;unsure"}, {sums[4], 700, "self-correction"},
                                {sums[5], rig.timer.interval() + 100.0, ""}, {sums[6], 1000, ""}, {sums[7], 900, ""},
                                {std::nullopt, 0, ""}, {sums[9], 700, ""}};
        for (std::size_t item = 0; item < std::size(plan); ++item) {
            QVERIFY2(given.voice[item], qPrintable(QStringLiteral("item %1 undecided").arg(item + 1)));
            const SheetVoice& voice = *given.voice[item];
            QVERIFY2(voice.heard == plan[item].heard, qPrintable(QStringLiteral("item %1: %2").arg(item + 1).arg(voice.heard.value_or(-1))));
            QCOMPARE(voice.flags(), QString::fromLatin1(plan[item].flags));
            if (plan[item].heard)
                QVERIFY2(std::abs(*voice.latencyMs - plan[item].latency) <= 10,
                         qPrintable(QStringLiteral("item %1: %2 ms").arg(item + 1).arg(*voice.latencyMs)));
        }
        QCOMPARE(given.marks[0], SheetMark::Correct);
        QCOMPARE(given.marks[1], SheetMark::Wrong);
        QCOMPARE(given.marks[2], SheetMark::None);

        // Heard again from 300 ms before its onset to its window's end.
        QVERIFY(rig.listener.hearAgain({0, 0}).isEmpty());
        QCOMPARE(rig.replay.started.size(), std::size_t(1));
        const auto expected = ListenRig::frameOf(rig.heard(2) + RecordSheet::kGrace) - ListenRig::frameOf(after(0, 500ms));
        QVERIFY(std::abs((long long)(rig.replay.started[0].frames) - expected) <= 441);  // the onset found to 10 ms
        QVERIFY(!rig.listener.hearAgain({0, 20}).isEmpty());

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("answers.wav"));
        QVERIFY(rig.listener.saveRecording(0, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        WaveImage image;
        QVERIFY(WaveImage::parse(bytes.constData(), std::size_t(bytes.size()), image));
        QCOMPARE(image.channels, 1);
        QVERIFY(image.frames > std::size_t(ListenRig::frameOf(rig.heard(10))) - 4410);

        rig.sheet.clear();
        QVERIFY(!rig.listener.hasRecording(0));
        QVERIFY(!rig.listener.hearAgain({0, 0}).isEmpty());
    }

    // With speakers the microphone hears the program's own digits, two to nine of which are
    // also sums: taken out against what left the speakers, none of them is taken for a sum, nor
    // for something said, also before the echo remover has learnt the room, and also where the
    // sound reaches the program far later than it can tell (the first digit's echo places it).
    // An answer said among them is heard, its latency within 10 ms.
    void theProgramsOwnDigitsAreNotAnswers_data()
    {
        QTest::addColumn<int>("arrivesAfterMs");
        QTest::newRow("the capture's time known") << 0;
        QTest::newRow("the capture 350 ms older than it seems") << 350;
    }
    void theProgramsOwnDigitsAreNotAnswers()
    {
        QFETCH(int, arrivesAfterMs);
        ListenRig rig;
        rig.arrivesAfter = std::chrono::milliseconds(arrivesAfterMs);
        rig.listener.setOn(true);
        rig.digitsThroughARoom();
        const std::span<const int> digits = digitsOf(ItemSet::Practice);
        rig.say(digits[5] + digits[6], rig.heard(6) + 900ms);  // item 6, over no digit
        rig.give(rig.heard(11) + 3s);
        QCOMPARE(rig.given().voice[5]->heard.value_or(-1), digits[5] + digits[6]);
        // Placed by the echo, the recording leaves out the room's own 15 ms.
        const double latency = 900 - (arrivesAfterMs ? 15 : 0);
        QVERIFY2(std::abs(*rig.given().voice[5]->latencyMs - latency) <= 10, qPrintable(QString::number(*rig.given().voice[5]->latencyMs)));
        for (std::size_t item = 0; item < 10; ++item) {
            if (item == 5)
                continue;
            QVERIFY(rig.given().voice[item]);
            QVERIFY2(!rig.given().voice[item]->heard && !rig.given().voice[item]->somethingSaid,
                     qPrintable(QStringLiteral("item %1: %2").arg(item + 1).arg(rig.given().voice[item]->heard.value_or(-1))));
        }
    }

    // Before a run, what the microphone sounds like is said: silent, clipped, or in a room too
    // noisy for a voice to stand out.
    void whatTheMicrophoneHearsIsSaid_data()
    {
        QTest::addColumn<double>("level");  // of the noise, full scale 1; above 1: clipped
        QTest::addColumn<QString>("said");
        QTest::newRow("silent") << 0.0 << "The microphone is silent: check that it is plugged in and not muted.";
        QTest::newRow("its own hiss") << 0.002 << "Listening: the answers of the runs that follow are marked for you to check.";
        QTest::newRow("a noisy room") << 0.2 << "The room is too noisy for the answers to be heard: check the marks, or mark by keys.";
        QTest::newRow("far too loud") << 4.0 << "The microphone is far too loud, its sound clipped: turn its level down.";
    }
    void whatTheMicrophoneHearsIsSaid()
    {
        QFETCH(double, level);
        ListenRig rig;
        std::uint32_t noise = 3;
        for (float& sample : rig.microphone) {
            noise = noise * 1664525 + 1013904223;
            sample = float((double(noise >> 8) / (1 << 24) - 0.5) * level);
        }
        rig.listener.setOn(true);
        rig.give(SteadyTime(5s), false);
        QTEST(rig.listener.state(), "said");
    }

    // Listen turned on in a pause of a run begun without it: the rest of the run is heard, what
    // came before is left to the keys. Turned off and on again in a run, it says that the rest of
    // that run goes unheard, rather than seem to listen.
    void listenTurnedOnOrOffInARun()
    {
        ListenRig late;
        const std::vector<int> sums = SheetAdministration(ItemSet::Practice, 0).sums;
        late.say(sums[1], late.heard(2) + 600ms);
        late.say(sums[6], late.heard(7) + 600ms);
        late.session.engine().startOrPause();
        for (int digit = 0; digit < 4; ++digit)
            late.timer.tick();
        late.session.engine().startOrPause();  // paused after digit 4
        late.clock.at = late.recorderStarted = late.heard(3) + 2s;
        late.listener.setOn(true);
        late.give(late.heard(11) + 3s);  // goes on from here
        QVERIFY(!late.given().voice[1]);
        QCOMPARE(late.given().voice[6]->heard, sums[6]);

        ListenRig again;
        again.listener.setOn(true);
        again.give(again.heard(3));
        again.listener.setOn(false);
        QCOMPARE(again.listener.state(), QStringLiteral("Listen is off: the rest of this run is marked by keys alone."));
        again.listener.setOn(true);
        again.give(again.heard(5), false);
        QVERIFY2(again.listener.state().startsWith(QLatin1String("Listen was off during this run")), qPrintable(again.listener.state()));
    }

    // A microphone gone mid-run leaves the marks made and says what happened; a recogniser that
    // cannot be had leaves the sheet to the keys, and says why.
    void aMicrophoneGoneOrNoRecogniserIsSaid()
    {
        ListenRig gone;
        gone.listener.setOn(true);
        const std::vector<int> sums = SheetAdministration(ItemSet::Practice, 0).sums;
        gone.say(sums[0], gone.heard(1) + 700ms);
        gone.give(gone.heard(3));
        gone.recorder->running = false;
        gone.give(gone.heard(11) + 3s);
        QCOMPARE(gone.given().voice[0]->heard, sums[0]);
        QVERIFY(!gone.given().voice[5]);
        QVERIFY2(gone.listener.state().contains(QLatin1String("stopped sending sound during the run")), qPrintable(gone.listener.state()));

        // A silent microphone hears nothing, which tells nothing: no answer is marked "none" by
        // it. Asked to hear an answer again in the run, it says when it can, not that it did not listen.
        ListenRig silent;
        std::fill(silent.microphone.begin(), silent.microphone.end(), 0.0f);
        silent.listener.setOn(true);
        silent.give(silent.heard(8));
        QCOMPARE(silent.listener.hearAgain({0, 5}), QStringLiteral("Answers can be heard again while the run is paused or once it is over."));
        silent.give(silent.heard(11) + 3s);
        QVERIFY(std::none_of(silent.given().voice.begin(), silent.given().voice.end(), [](const auto& voice) { return bool(voice); }));

        // No microphone to be had: it says so, and goes on saying so; no recording is offered.
        ListenRig unopened;
        unopened.microphoneOpens = false;
        unopened.listener.setOn(true);
        unopened.session.engine().startOrPause();
        for (; unopened.clock.at < unopened.heard(11) + 3s; unopened.clock.at += 50ms) {
            while (unopened.session.engine().isRunning() && unopened.timer.dueTime() + std::chrono::milliseconds(unopened.timer.interval()) <= unopened.clock.at)
                unopened.timer.tick();
            unopened.listener.poll();
        }
        QCOMPARE(unopened.listener.state(), QStringLiteral("No microphone could be opened: the answers are marked by keys alone."));
        QVERIFY(!unopened.listener.hasRecording(0));

        ListenRig none;
        none.recogniserProblem = QStringLiteral("The speech recogniser's model is not installed.");
        none.listener.setOn(true);
        QVERIFY(!none.recorder);
        QCOMPARE(none.listener.state(), QStringLiteral("The speech recogniser's model is not installed. The answers are marked by keys alone."));
    }
};

QTEST_GUILESS_MAIN(tst_AnswerListener)
#include "tst_answerlistener.moc"
