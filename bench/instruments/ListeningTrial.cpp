/*
 * Drives one trial run through the main window as a listening bench. plan scripts an answer for
 * each item. give opens the record sheet, turns Listen on and starts the run with a synthetic
 * examinee speaking that plan, optionally with a recorder on the sound sink, then waits for the
 * run to end and for every item's voice to be decided. score finds the program's digits in the
 * examinee's recording and sets the first digit's place as their median. It then checks each
 * decided voice and latency against what was planned and truly spoken, and quantile summarises the
 * latency errors.
 */
#include "ListeningTrial.h"

#include "SinkRecorder.h"
#include "app/MainWindow.h"
#include "protocol/DigitLists.h"
#include "recordsheet/RecordSheetWindow.h"
#include "session/TestSession.h"
#include "sound/Median.h"
#include "timingcheck/DigitLocator.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <ctime>

using Says = ExamineeMouth::Says;

namespace {

// Samples per second of the examinee's recording; paces and places below are counted in its
// samples.
constexpr double kRate = 44100;

// Processor time used by the whole process so far, in seconds, so give can weigh it against wall
// time.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Indexed by int(answer.says) when a miss is written, so its order follows Says's values.
const char* const kKindNames[] = {"right", "wrong", "nothing", "cough", "don't know", "self-correction"};

template <class T>
T* child(QWidget* in, const char* name) { return in->findChild<T*>(QLatin1String(name)); }

}  // namespace

// A fixed answer for each item. Kinds repeat every ten items, and latencies step by 137 ms wrapped
// within 450: item 3 answers at 450 + 411 = 861 ms, and item 5 at 450 + 685 % 450 = 685 ms.
// Self-corrections start at 350 ms. With late, the fifth item of each ten answers 250 ms before
// the pace, which is 2150 ms at a 2400 ms pace.
std::vector<ExamineeMouth::Answer> ListeningTrial::plan(int items, int paceMs, bool late)
{
    static const Says kinds[] = {Says::Right, Says::Right, Says::Wrong, Says::Nothing, Says::Right,
                                 Says::Cough, Says::Right, Says::DontKnow, Says::SelfCorrection, Says::Right};
    std::vector<ExamineeMouth::Answer> answers;
    for (int item = 0; item < items; ++item) {
        const Says says = kinds[item % 10];
        const int latency = says == Says::SelfCorrection ? 350 : late && item % 10 == 4 ? paceMs - 250 : 450 + (item * 137) % 450;
        answers.push_back({says, latency});
    }
    return answers;
}

// On any failure, returns with fault set and Listen turned back off. On success Listen is turned
// off too, and given holds the run's administration, what the examinee's streams heard and, if
// asked for, the sink's recording.
ListeningTrial::Given ListeningTrial::give(MainWindow& main, int paceMs, bool late, const ExamineeMouth::Speech& speech, bool recordSink)
{
    Given given;
    child<QAction>(&main, "recordSheetAction")->trigger();
    RecordSheetWindow& sheetWindow = *main.recordSheetWindow();
    auto* listen = child<QCheckBox>(&sheetWindow, "listenBox");
    if (!listen->isChecked())
        listen->click();
    // Every failure goes through here, so Listen is not left on for the next trial; given goes
    // back with whatever was gathered so far.
    const auto fail = [&](const QString& fault) {
        given.fault = fault;
        if (listen->isChecked())
            listen->click();
        return given;
    };
    if (!listen->isChecked())
        return fail(QStringLiteral("Listen would not turn on"));

    given.sums = SheetAdministration(ItemSet::Trial, paceMs == 2400 ? 0 : 3).sums;
    given.plan = plan(int(given.sums.size()), paceMs, late);
    ExamineeMouth mouth(given.sums, given.plan, speech);
    SinkRecorder sink;
    // The examinee's recording starts last, as near the trial's start as may be: the digits are
    // looked for within its first seconds (DigitLocator::locateSequence).
    if ((recordSink && !sink.start()) || !mouth.start())
        return fail(QStringLiteral("the examinee's streams or the sink's recorder would not start"));
    // Each digit the session plays is numbered in the order played and passed to the examinee with
    // when it was heard.
    const QMetaObject::Connection hearing = QObject::connect(&main.session(), &TestSession::digitPlayed, &mouth,
        [&](SteadyTime, SteadyTime heard) { mouth.digitHeard(given.digitsPlayed++, heard); });
    // When each answer was decided, against its window's end.
    given.decidedAfterMs.assign(given.sums.size(), NAN);
    RecordSheet& sheet = main.recordSheet();
    // The count before the run: the run's own administration is the one appended at this index, so
    // changes seen while the count is no higher are ignored.
    const std::size_t administration = sheet.administrations().size();
    // For each item, the first time a voice appears on it, records how long after the window's end
    // that happened; a decision made before the end gives a negative value.
    const QMetaObject::Connection deciding = QObject::connect(&sheet, &RecordSheet::changed, &mouth, [&] {
        if (sheet.administrations().size() <= administration)
            return;
        const SheetAdministration& now = sheet.administrations().back();
        for (std::size_t item = 0; item < now.voice.size() && item < given.sums.size(); ++item)
            if (now.voice[item] && std::isnan(given.decidedAfterMs[item]))
                if (const auto window = sheet.window({int(administration), int(item)}))
                    given.decidedAfterMs[item] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - window->to).count();
    });

    child<QRadioButton>(&main, paceMs == 2400 ? "pace24Button" : "pace12Button")->click();
    const double cpuFrom = processCpuSeconds();
    const SteadyTime wallFrom = std::chrono::steady_clock::now();
    child<QToolButton>(&main, "startStopButton")->click();
    const auto ended = [&] { return sheet.administrations().size() > administration && sheet.administrations().back().ended; };
    // The run may take 61 paces plus five seconds. ended holds only once a new administration
    // exists and is marked ended.
    const bool ran = QTest::qWaitFor(ended, 61 * paceMs + 5000);
    // Percent of one processor over the run: 0.6 s of process time over 30 s of wall time gives 2.
    given.cpuPercent = 100 * (processCpuSeconds() - cpuFrom)
                       / std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrom).count();
    const auto decided = [&] {
        return std::none_of(given.decidedAfterMs.begin(), given.decidedAfterMs.end(), [](double d) { return std::isnan(d); });
    };
    // Waited for only when the run ended; each wait allows ten seconds.
    const bool allDecided = ran && QTest::qWaitFor(decided, 10000);
    const bool delivered = ran && QTest::qWaitFor([&] { return sheet.administrations().back().onTime.has_value(); }, 10000);
    // Both connections are cut before the examinee stops, so no late digit or sheet change reaches
    // it or given afterwards.
    QObject::disconnect(hearing);
    QObject::disconnect(deciding);
    given.heard = mouth.stop();
    if (recordSink)
        given.sink = sink.stop();
    // Kept even where a later wait failed, so the partial administration comes back with the
    // fault.
    if (ran)
        given.sheet = sheet.administrations().back();
    if (!ran || !allDecided || !delivered)
        return fail(!ran ? QStringLiteral("the trial did not end") : !allDecided ? QStringLiteral("not every item was decided")
                                                                     : QStringLiteral("the run's delivery was never known"));
    // A good trial turns Listen off just as a failed one does.
    listen->click();
    return given;
}

ListeningTrial::Score ListeningTrial::score(const Given& given, int paceMs, double rigDelayMs)
{
    Score score;
    // One pace in recording samples: 2400 ms gives 105840.
    const double pace = paceMs / 1000.0 * kRate;
    // The digits left the sink on their pace: where the microphone got them follows from those it
    // got whole, unspoken over, as the median of their places off the pace; how far those stray
    // from it tells whether the rig's loopback kept its delay.
    // The first digit is looked for within the recording's first seconds, and comes a pace after
    // the start: at the slower paces the recording is looked at from a second before that.
    const long long skipped = std::max(0LL, (long long)(pace - kRate));
    // At 2400 ms the search starts 105840 - 44100 = 61740 samples in, and at 1200 ms 8820 in; at
    // paces of a second or less it starts at the beginning. mid counts bytes, four to each sample
    // place here, and every found place is shifted back by skipped.
    const std::vector<DigitLocator::Found> digits = DigitLocator().locateSequence(
        given.heard.recording.mid(skipped * 4), std::vector<int>(kTrialDigits.begin(), kTrialDigits.end()), pace);
    std::vector<double> offPace;
    // Only digits matched at 0.9 or better count. Each gives where the first digit would be if
    // that digit alone were right: its place less n paces.
    for (std::size_t n = 0; n < digits.size(); ++n)
        if (digits[n].match >= 0.9)
            offPace.push_back(double(digits[n].sample + skipped) - double(n) * pace);
    score.wholeDigits = int(offPace.size());
    // NaN when no digit came whole, which then leaves every latency uncompared.
    const double firstDigit = offPace.empty() ? NAN : median(offPace);
    if (!offPace.empty()) {
        const auto [fewest, most] = std::minmax_element(offPace.begin(), offPace.end());
        // How far the earliest and latest estimates lie from the median, in ms; both are zero when
        // only one digit came whole.
        score.strayFromMs = (*fewest - firstDigit) * 1000 / kRate;
        score.strayToMs = (*most - firstDigit) * 1000 / kRate;
    }
    // Items past the end of either the plan's sums or the sheet's voices are not scored. An item
    // with no voice is scored as an empty SheetVoice.
    for (std::size_t item = 0; item < given.sums.size() && item < given.sheet.voice.size(); ++item) {
        const SheetVoice voice = given.sheet.voice[item].value_or(SheetVoice{});
        const ExamineeMouth::Answer answer = given.plan[item];
        const std::optional<int> expected = ExamineeMouth::lastSum(answer.says, given.sums[item]);
        const bool saidSomethingElse = answer.says == Says::Cough || answer.says == Says::DontKnow;
        // right holds when heard and expected agree, including when both are empty.
        const bool right = voice.heard == expected;
        // asPlanned also needs somethingSaid set exactly for a cough or a don't know, and
        // selfCorrection set exactly for a self-correction.
        const bool asPlanned = right && voice.somethingSaid == saidSomethingElse
                               && voice.selfCorrection == (answer.says == Says::SelfCorrection);
        score.right += right ? 1 : 0;
        score.asPlanned += asPlanned ? 1 : 0;
        // Each miss reads as item number, kind, expected sum, planned latency and heard sum, with
        // -1 for none, then the voice's flags if it has any.
        if (!asPlanned)
            score.missed << QStringLiteral("%1 (%2 %3 at %4 ms, heard %5%6)").arg(item + 1).arg(kKindNames[int(answer.says)])
                                .arg(expected.value_or(-1)).arg(answer.latencyMs).arg(voice.heard.value_or(-1))
                                .arg(voice.flags().isEmpty() ? QString() : QStringLiteral(", ") + voice.flags());
        // Where nothing was said, nothing may be heard: the digits at the microphone are no answer.
        if (answer.says == Says::Nothing && (voice.heard || voice.somethingSaid))
            ++score.fromDigits;
        // Where one answer is spoken over the end of the one before, it may not be found to the
        // frame: its onset is not known, and the item not compared.
        const bool onsetKnown = given.heard.matches[item] >= 0.7;
        // Nothing items are never counted here, since they have no onset to know.
        score.unknownOnsets += onsetKnown || answer.says == Says::Nothing ? 0 : 1;
        // Latency is compared only for answers that have a first sum, a measured latency, a known
        // onset and a known first digit.
        if (ExamineeMouth::firstSum(answer.says, given.sums[item]) && voice.latencyMs && onsetKnown && std::isfinite(firstDigit)) {
            // The true latency runs from the item's second digit, item + 1 paces after the first.
            // At a 2400 ms pace, an onset 150000 samples past the first digit for item 0 gives
            // (150000 - 105840) × 1000 / 44100 ≈ 1001 ms, plus the rig's delay.
            const double trueMs = (double(given.heard.onsets[item]) - firstDigit - double(item + 1) * pace) * 1000 / kRate + rigDelayMs;
            // A positive error means the program measured the answer later than it was spoken.
            score.errors.push_back(*voice.latencyMs - trueMs);
            if (qEnvironmentVariableIsSet("OVREL_LISTEN_ITEMS"))
                qInfo("item %zu: planned %d, true %.1f, measured %.1f ms", item + 1, answer.latencyMs, trueMs, *voice.latencyMs);
        }
    }
    return score;
}

double ListeningTrial::quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    // Takes the value at the floor of q × (n − 1) in sorted order, without interpolating: q = 0.9
    // over 11 values gives index 9. The vector is sorted as a copy, so the caller's order is kept.
    return values[std::size_t(q * double(values.size() - 1))];
}
